#include "job_control_posix.h"

#include <cstddef>

#include <unistd.h>

namespace {

constexpr std::array<int, 6> waitSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT};

// The handler does nothing: SA_RESETHAND puts the signal's default action back when it arrives,
// and that is how the wait learns which signals came.
void noteSignal(int /*signal*/) {}

void catchSignal(int signal) {
    struct sigaction catching {};
    catching.sa_handler = noteSignal;
    // The flag is an unsigned constant on some systems, while the field is an int.
    catching.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&catching.sa_mask);
    sigaction(signal, &catching, nullptr);
}

bool wasCaught(std::size_t index, const WaitSignals& signals) {
    struct sigaction now {};
    sigaction(waitSignals.at(index), nullptr, &now);
    return signals.startedWith.at(index).sa_handler != SIG_IGN && now.sa_handler == SIG_DFL;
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

// Takes the SIGCONT that ended a stop, so that the wait sets up again only once. False if none
// came: the program was not stopped.
bool takeContinue() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGCONT) != 1) {
        return false;
    }
    const sigset_t resume = signalSet(SIGCONT);
    int taken = 0;
    sigwait(&resume, &taken);
    return true;
}

} // namespace

WaitSignals catchWaitSignals() {
    WaitSignals signals;
    const sigset_t caught = waitSignalSet();
    sigprocmask(SIG_BLOCK, &caught, &signals.outside);
    for (std::size_t i = 0; i < waitSignals.size(); ++i) {
        sigaction(waitSignals.at(i), nullptr, &signals.startedWith.at(i));
        if (signals.startedWith.at(i).sa_handler != SIG_IGN) {
            catchSignal(waitSignals.at(i));
        }
    }
    return signals;
}

void letPendingSignalsIn(const WaitSignals& signals) {
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, &signals.outside, &blocked);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
}

CaughtSignals takeCaughtSignals(const WaitSignals& signals) {
    CaughtSignals caught;
    for (std::size_t i = 0; i < waitSignals.size(); ++i) {
        if (!wasCaught(i, signals)) {
            continue;
        }
        const int signal = waitSignals.at(i);
        if (signal == SIGTSTP) {
            caught.stop = true;
        } else if (signal == SIGCONT) {
            caught.resumed = true;
        } else if (caught.ending == 0) {
            caught.ending = signal;
            continue;
        }
        catchSignal(signal);
    }
    return caught;
}

// With its default action, and blocked, SIGTSTP raised and let through stops the program here,
// and the program goes on from here when it is continued. (In a process group that no shell can
// continue, the system discards it instead, and the program goes on at once.)
void stopAsAsked() {
    struct sigaction stopping {};
    stopping.sa_handler = SIG_DFL;
    sigemptyset(&stopping.sa_mask);
    sigaction(SIGTSTP, &stopping, nullptr);
    static_cast<void>(raise(SIGTSTP));
    const sigset_t stop = signalSet(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    catchSignal(SIGTSTP);
    takeContinue();
}

// The whole process group stops, as when the system sends SIGTTOU, so that the shell sees the
// job stopped.
bool stopInBackground() {
    struct sigaction action {};
    sigaction(SIGTTOU, nullptr, &action);
    if (action.sa_handler == SIG_IGN) {
        return false;
    }
    kill(0, SIGTTOU);
    return takeContinue();
}

void endWaitSignals(const WaitSignals& signals, int endingSignal) {
    for (std::size_t i = 0; i < waitSignals.size(); ++i) {
        sigaction(waitSignals.at(i), &signals.startedWith.at(i), nullptr);
    }
    if (endingSignal != 0) {
        // Still blocked, so it is delivered below, with its own action, once the mask is put back.
        static_cast<void>(raise(endingSignal));
    }
    sigprocmask(SIG_SETMASK, &signals.outside, nullptr);
}
