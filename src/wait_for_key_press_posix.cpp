#include "wait_for_key_press.h"

#include "failure.h"
#include "job_control_posix.h"
#include "key_posix.h"

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <iterator>

#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

// There is no command processor with a pause command here, and running whatever "pause" the
// PATH offers would be unsafe, so the program waits for the key itself.

namespace {

// The wait at the terminal, from the prompt to the key.
struct KeyWait {
    termios found{};     // the terminal's settings as the program found them
    termios singleKey{}; // the same, but one key at a time, unechoed
    bool singleKeyOn = false;
    bool promptLineOpen = false;
    int writeError = 0; // why the prompt, or the end of its line, could not be written
};

bool inForeground() {
    return tcgetpgrp(STDIN_FILENO) == getpgrp();
}

// Ctrl-S and Ctrl-Q are keys like any other here: flow control would hold back the end of the
// prompt line. Ctrl-C, Ctrl-\ and Ctrl-Z send their signals, which the wait takes as it takes
// them from kill, putting the terminal back before a stop; each is a key when its signal is not
// the wait's to take: the program was started to ignore or block it.
termios singleKeyMode(termios mode, const WaitSignals& signals) {
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
    if (!catchesSignal(signals, SIGTSTP)) {
        mode.c_cc[VSUSP] = _POSIX_VDISABLE;
    }
    if (!catchesSignal(signals, SIGINT)) {
        mode.c_cc[VINTR] = _POSIX_VDISABLE;
    }
    if (!catchesSignal(signals, SIGQUIT)) {
        mode.c_cc[VQUIT] = _POSIX_VDISABLE;
    }
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

void noteWriteError(KeyWait& wait) {
    if (std::cout.fail() && wait.writeError == 0) {
        wait.writeError = errno;
    }
}

// Whoever had the terminal while the program was stopped has put settings of their own on it and
// ended their lines; a terminal still in single-key mode has shown nothing since the prompt, whose
// line is then still open.
bool promptLineStillOpen(const KeyWait& wait) {
    termios now{};
    return wait.promptLineOpen && tcgetattr(STDIN_FILENO, &now) == 0 && sameSettings(now, wait.singleKey);
}

// In the foreground: single-key mode first, so that a key pressed as soon as the prompt shows is
// not echoed or lost, then the prompt, on a line of its own. False if the prompt could not be written.
bool showPrompt(KeyWait& wait) {
    wait.promptLineOpen = promptLineStillOpen(wait);
    tcsetattr(STDIN_FILENO, TCSANOW, &wait.singleKey);
    wait.singleKeyOn = true;
    std::cout << (wait.promptLineOpen ? "\n" : "") << "Press any key to continue . . . " << std::flush;
    wait.promptLineOpen = true;
    noteWriteError(wait);
    return wait.writeError == 0;
}

// Puts the terminal back as it was found and ends the prompt line, when the wait ends and before a
// stop, so that the shell has the terminal as it was. In the background the terminal is someone
// else's, and nothing is written to it.
void restoreTerminal(KeyWait& wait) {
    const bool endPromptLine = wait.writeError == 0 && inForeground() && promptLineStillOpen(wait);
    if (wait.singleKeyOn) {
        tcsetattr(STDIN_FILENO, TCSANOW, &wait.found);
        wait.singleKeyOn = false;
    }
    if (endPromptLine) {
        std::cout << std::endl;
        noteWriteError(wait);
        wait.promptLineOpen = false;
    }
}

// What ended a wait for a key or a signal: either, or input while another job has the terminal,
// which is that job's to read. The time to look for a pending stop again counts as a signal.
enum class Woken { byKey, bySignal, inBackground };

// Where no descriptor is left to watch the stops with, the wait looks for a pending one this
// often: soon enough to stop at once as a person sees it, and the stop stays pending until then,
// so that a SIGCONT that comes behind it still cancels it.
constexpr timespec stopLookInterval{0, 50'000'000};

// What the wait watches: the terminal while single-key mode is on, and the stops. Returns the
// number of descriptors to look at.
int watchedDescriptors(fd_set& readable, bool watchKeys, const WaitSignals& signals) {
    FD_ZERO(&readable);
    int highest = -1;
    if (watchKeys) {
        FD_SET(STDIN_FILENO, &readable);
        highest = STDIN_FILENO;
    }
    if (signals.stopsPending >= 0) {
        FD_SET(signals.stopsPending, &readable);
        highest = std::max(highest, signals.stopsPending);
    }
    return highest + 1;
}

bool isReady(int descriptor, const fd_set& readable) {
    return descriptor >= 0 && FD_ISSET(descriptor, &readable);
}

// Waits until a key comes, which it then reads whole, or a signal; the caught signals are let in
// only inside pselect, and a stop, left pending, is seen there, or when it is time to look.
// Keys are watched only while single-key mode is on.
Woken takeKeyOrSignal(bool watchKeys, const WaitSignals& signals) {
    fd_set readable;
    const int count = watchedDescriptors(readable, watchKeys, signals);
    const timespec* lookAgain = signals.stopsPending < 0 ? &stopLookInterval : nullptr;
    const int ready = pselect(count, &readable, nullptr, nullptr, lookAgain, &signals.inside);
    if (ready == 0 || (ready < 0 && errno == EINTR) || (ready > 0 && isReady(signals.stopsPending, readable))) {
        return Woken::bySignal;
    }
    if (ready > 0 && !inForeground()) {
        return Woken::inBackground;
    }
    if (ready > 0) {
        consumeKey(STDIN_FILENO);
    }
    return Woken::byKey;
}

// Whoever has the terminal while the program is stopped may change its settings, so single-key
// mode is set again, and the prompt shown again, each time the program is continued. Continued in
// the background, it stops at once, as a program that would change the terminal's settings there
// does, and the shell's fg continues it in the foreground. Returns the signal that ends the
// program, or 0 once a key was read or the prompt, or the end of its line, could not be written.
int awaitKey(KeyWait& wait, const WaitSignals& signals) {
    for (;;) {
        letPendingSignalsIn(signals);
        const CaughtSignals caught = takeCaughtSignalsAndRearm(signals);
        if (caught.ending != 0) {
            return caught.ending;
        }
        if (caught.stop != 0) {
            restoreTerminal(wait);
            if (wait.writeError != 0) {
                return 0;
            }
            stopAsAsked(caught.stop);
            // What came while it was stopped is looked at before the prompt is shown again: a
            // signal that ends the program then ends it without a prompt.
            wait.singleKeyOn = false;
            continue;
        }
        if (caught.resumed) {
            wait.singleKeyOn = false;
        }
        if (!wait.singleKeyOn && inForeground() && !showPrompt(wait)) {
            return 0;
        }
        if (!wait.singleKeyOn && stopInBackground(signals)) {
            continue;
        }
        // In single-key mode a key or a signal ends this wait; in the background, where job control
        // cannot stop the program, a signal alone does. A shell that took the terminal without
        // stopping the program (its stop overtaken by a bg, another job brought to the
        // foreground) has put its own settings on it.
        const Woken woken = takeKeyOrSignal(wait.singleKeyOn, signals);
        if (woken == Woken::byKey) {
            return 0;
        }
        if (woken == Woken::inBackground) {
            wait.singleKeyOn = false;
        }
    }
}

} // namespace

void waitForKeyPress() {
    KeyWait wait;
    if (isatty(STDIN_FILENO) != 1 || !inForeground() || tcgetattr(STDIN_FILENO, &wait.found) != 0) {
        return;
    }
    const WaitSignals signals = catchWaitSignals();
    wait.singleKey = singleKeyMode(wait.found, signals);
    const int endingSignal = awaitKey(wait, signals);
    restoreTerminal(wait);
    endWaitSignals(signals, endingSignal);
    if (wait.writeError != 0) {
        failOnWriteError(wait.writeError);
    }
}
