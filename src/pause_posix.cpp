#include "pause.h"

#include "failure.h"
#include "key_posix.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <iostream>

#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

// There is no command processor with a pause command here, and running whatever "pause" the
// PATH offers would be unsafe, so the program waits for the key itself.

namespace {

// The signals that the wait catches: the first four end the program, with the terminal restored
// first; the last two are job control's stop and continue.
constexpr std::array<int, 6> waitSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};
using SignalActions = std::array<struct sigaction, waitSignals.size()>;

bool endsProgram(int signal) {
    return signal != SIGTSTP && signal != SIGCONT;
}

bool inForeground() {
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

termios singleKeyMode(termios mode) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // Ctrl-S and Ctrl-Z are keys like any other here: flow control would hold back the end of the
    // prompt line, and a stop would leave the terminal in this mode.
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
    mode.c_cc[VSUSP] = _POSIX_VDISABLE;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

// The handler does nothing: SA_RESETHAND puts the signal's default action back when it arrives,
// and that is how the wait learns which signals interrupted it.
void interruptWait(int /*signal*/) {}

void catchSignal(int signal) {
    struct sigaction catching {};
    catching.sa_handler = interruptWait;
    // The flag is an unsigned constant on some systems, while the field is an int.
    catching.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&catching.sa_mask);
    sigaction(signal, &catching, nullptr);
}

SignalActions catchWaitSignals() {
    SignalActions previous{};
    for (std::size_t i = 0; i < waitSignals.size(); ++i) {
        sigaction(waitSignals.at(i), nullptr, &previous.at(i));
        // A signal the program was started to ignore stays ignored.
        if (previous.at(i).sa_handler != SIG_IGN) {
            catchSignal(waitSignals.at(i));
        }
    }
    return previous;
}

void restoreSignalActions(const SignalActions& previous) {
    for (std::size_t i = 0; i < waitSignals.size(); ++i) {
        sigaction(waitSignals.at(i), &previous.at(i), nullptr);
    }
}

bool wasCaught(std::size_t index, const SignalActions& previous) {
    struct sigaction now {};
    sigaction(waitSignals.at(index), nullptr, &now);
    return previous.at(index).sa_handler != SIG_IGN && now.sa_handler == SIG_DFL;
}

sigset_t signalSet(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    return set;
}

sigset_t waitSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : waitSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

// SIGTSTP's default action is back, and the signal is blocked: raised and let through, it stops
// the program here, and the program goes on from here when it is continued. (In a process group
// that no shell can continue, the system discards it instead, and the program goes on at once.)
void stopAsAsked() {
    static_cast<void>(raise(SIGTSTP));
    const sigset_t stop = signalSet(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    // The SIGCONT that ended this stop is taken here, so that the wait sets up again only once.
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGCONT) == 1) {
        const sigset_t resume = signalSet(SIGCONT);
        int taken = 0;
        sigwait(&resume, &taken);
    }
}

// The caught signals stay blocked except inside pselect, so none can slip in between the check
// and the wait. Keys are watched only while single-key mode is on; a program in the background
// waits for signals alone. True when a signal interrupted the wait, false once a key was read.
bool interruptedBySignal(bool watchKeys, const sigset_t& waitMask) {
    fd_set readable;
    FD_ZERO(&readable);
    if (watchKeys) {
        FD_SET(STDIN_FILENO, &readable);
    }
    const int ready = pselect(watchKeys ? STDIN_FILENO + 1 : 0, &readable, nullptr, nullptr, nullptr, &waitMask);
    if (ready < 0 && errno == EINTR) {
        return true;
    }
    if (ready > 0) {
        consumeKey(STDIN_FILENO);
    }
    return false;
}

// Single-key mode comes first, so that a key pressed as soon as the prompt shows is not echoed
// or lost. A prompt shown again after a stop goes on a line of its own. False if it could not be
// written.
bool showPrompt(const termios& singleKey, bool& promptLineOpen) {
    tcsetattr(STDIN_FILENO, TCSANOW, &singleKey);
    std::cout << (promptLineOpen ? "\n" : "") << "Press any key to continue . . . " << std::flush;
    promptLineOpen = true;
    return !std::cout.fail();
}

// Puts the terminal back as it was found and ends the prompt line, then stops.
void stopWithTerminalRestored(const termios& found, bool singleKeyOn, bool& promptLineOpen) {
    if (singleKeyOn) {
        tcsetattr(STDIN_FILENO, TCSANOW, &found);
    }
    if (promptLineOpen) {
        std::cout << std::endl;
        promptLineOpen = false;
    }
    stopAsAsked();
}

// Acts on the signals that interrupted the wait. Returns the one that ends the program, if one
// came; a stop or a continue means single-key mode is to be set again.
int handleCaughtSignals(const SignalActions& previous, const termios& found, bool& singleKeyOn, bool& promptLineOpen) {
    for (std::size_t i = 0; i < waitSignals.size(); ++i) {
        if (!wasCaught(i, previous)) {
            continue;
        }
        const int signal = waitSignals.at(i);
        if (endsProgram(signal)) {
            return signal;
        }
        if (signal == SIGTSTP) {
            stopWithTerminalRestored(found, singleKeyOn, promptLineOpen);
        }
        singleKeyOn = false;
        catchSignal(signal);
    }
    return 0;
}

} // namespace

void waitForKeyPress() {
    termios found{};
    if (isatty(STDIN_FILENO) != 1 || !inForeground() || tcgetattr(STDIN_FILENO, &found) != 0) {
        return;
    }
    const sigset_t caught = waitSignalSet();
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &caught, &waitMask);
    const SignalActions previous = catchWaitSignals();
    const termios singleKey = singleKeyMode(found);

    // Whoever has the terminal while the program is stopped may change its settings, so single-key
    // mode is set again, and the prompt shown again, each time the program is continued.
    bool singleKeyOn = false;
    bool promptLineOpen = false;
    int endingSignal = 0;
    int writeError = 0;
    while (endingSignal == 0) {
        if (!singleKeyOn && inForeground()) {
            singleKeyOn = true;
            if (!showPrompt(singleKey, promptLineOpen)) {
                writeError = errno;
                break;
            }
        }
        if (!interruptedBySignal(singleKeyOn, waitMask)) {
            break;
        }
        endingSignal = handleCaughtSignals(previous, found, singleKeyOn, promptLineOpen);
    }

    // A program in the background leaves the terminal to whoever has it.
    if (promptLineOpen && writeError == 0 && inForeground()) {
        std::cout << std::endl;
    }
    if (singleKeyOn) {
        tcsetattr(STDIN_FILENO, TCSANOW, &found);
    }
    restoreSignalActions(previous);
    if (endingSignal != 0) {
        // Still blocked, so it is delivered below, with its default action, once the terminal is as found.
        static_cast<void>(raise(endingSignal));
    }
    sigprocmask(SIG_SETMASK, &waitMask, nullptr);
    if (writeError != 0) {
        stopOnWriteFailure(writeError);
    }
}
