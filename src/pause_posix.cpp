#include "pause.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <iostream>

#include <poll.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

// There is no command processor with a pause command here, and running whatever "pause" the
// PATH offers would be unsafe, so the program waits for the key itself.

namespace {

// The signals that may end the program during the wait; the terminal is restored before any of them does.
constexpr std::array<int, 4> endingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
using SignalActions = std::array<struct sigaction, endingSignals.size()>;

// The bytes of an escape sequence arrive together; a lone Escape key is followed by nothing within this time.
constexpr int escapeSequenceGapMs = 100;
constexpr unsigned char escapeByte = 0x1b;
constexpr int longestEscapeSequence = 16;

bool keyCanBePressed() {
    return isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

termios singleKeyMode(termios mode) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    // Ctrl-S and Ctrl-Z are keys like any other here: flow control would hold back the end of the
    // prompt line, and stopping the program would leave the terminal in this mode.
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
    mode.c_cc[VSUSP] = _POSIX_VDISABLE;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

// The handler does nothing: SA_RESETHAND puts the signal's default action back when it arrives,
// and that is how the wait learns which signal interrupted it.
void interruptWait(int /*signal*/) {}

SignalActions catchEndingSignals() {
    SignalActions previous{};
    struct sigaction catching {};
    catching.sa_handler = interruptWait;
    // The flag is an unsigned constant on some systems, while the field is an int.
    catching.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&catching.sa_mask);
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        sigaction(endingSignals.at(i), nullptr, &previous.at(i));
        // A signal the program was started to ignore stays ignored.
        if (previous.at(i).sa_handler != SIG_IGN) {
            sigaction(endingSignals.at(i), &catching, nullptr);
        }
    }
    return previous;
}

void restoreSignalActions(const SignalActions& previous) {
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        sigaction(endingSignals.at(i), &previous.at(i), nullptr);
    }
}

int caughtSignal(const SignalActions& previous) {
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        struct sigaction now {};
        sigaction(endingSignals.at(i), nullptr, &now);
        if (previous.at(i).sa_handler != SIG_IGN && now.sa_handler == SIG_DFL) {
            return endingSignals.at(i);
        }
    }
    return 0;
}

bool readByteSoon(unsigned char& byte) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, escapeSequenceGapMs) == 1 && read(STDIN_FILENO, &byte, 1) == 1;
}

bool endsControlSequence(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7e;
}

// Arrow and function keys send an escape sequence; reading all of it keeps its tail out of the shell.
void consumeEscapeSequence() {
    unsigned char byte = 0;
    if (!readByteSoon(byte)) {
        return;
    }
    if (byte == '[') {
        for (int i = 0; i < longestEscapeSequence && readByteSoon(byte); ++i) {
            if (endsControlSequence(byte)) {
                return;
            }
        }
    } else if (byte == 'O') {
        readByteSoon(byte);
    }
}

// A letter outside ASCII comes as a lead byte and up to three continuation bytes.
void consumeRestOfCharacter(unsigned char lead) {
    int following = 0;
    if ((lead & 0xe0U) == 0xc0U) {
        following = 1;
    } else if ((lead & 0xf0U) == 0xe0U) {
        following = 2;
    } else if ((lead & 0xf8U) == 0xf0U) {
        following = 3;
    }
    unsigned char byte = 0;
    for (int i = 0; i < following && readByteSoon(byte); ++i) {
    }
}

void consumeKey() {
    unsigned char first = 0;
    if (read(STDIN_FILENO, &first, 1) != 1) {
        return;
    }
    if (first == escapeByte) {
        consumeEscapeSequence();
    } else {
        consumeRestOfCharacter(first);
    }
}

// The ending signals stay blocked except inside pselect, so none can slip in between the
// check and the wait. Returns the signal that ended the wait, or 0 when a key did.
int awaitKeyOrSignal(const sigset_t& waitMask, const SignalActions& previous) {
    for (;;) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(STDIN_FILENO, &readable);
        if (pselect(STDIN_FILENO + 1, &readable, nullptr, nullptr, nullptr, &waitMask) > 0) {
            consumeKey();
            return 0;
        }
        if (errno != EINTR) {
            return 0;
        }
        const int signal = caughtSignal(previous);
        if (signal != 0) {
            return signal;
        }
    }
}

sigset_t endingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : endingSignals) {
        sigaddset(&set, signal);
    }
    return set;
}

} // namespace

void waitForKeyPress() {
    termios found{};
    if (!keyCanBePressed() || tcgetattr(STDIN_FILENO, &found) != 0) {
        return;
    }
    const sigset_t ending = endingSignalSet();
    sigset_t waitMask;
    sigprocmask(SIG_BLOCK, &ending, &waitMask);
    const SignalActions previous = catchEndingSignals();

    // Single-key mode comes first, so that a key pressed as soon as the prompt shows is not echoed or lost.
    const termios singleKey = singleKeyMode(found);
    tcsetattr(STDIN_FILENO, TCSANOW, &singleKey);
    std::cout << "Press any key to continue . . . " << std::flush;
    const int signal = awaitKeyOrSignal(waitMask, previous);
    std::cout << std::endl;

    tcsetattr(STDIN_FILENO, TCSANOW, &found);
    restoreSignalActions(previous);
    if (signal != 0) {
        // Still blocked, so it is delivered below, with its default action, once the terminal is as found.
        static_cast<void>(raise(signal));
    }
    sigprocmask(SIG_SETMASK, &waitMask, nullptr);
}
