#include "job_control_posix.h"

#include "pending_signals.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

#include <unistd.h>

namespace {

// Every signal but SIGKILL and SIGSTOP that ends, stops or continues a program by default; those
// that only some systems have are named where they exist. The real-time signals are added after.
constexpr std::array standardSignals = {
    WaitSignal{SIGHUP},
    WaitSignal{SIGINT},
    WaitSignal{SIGQUIT},
    WaitSignal{SIGILL},
    WaitSignal{SIGTRAP},
    WaitSignal{SIGABRT},
    WaitSignal{SIGBUS},
    WaitSignal{SIGFPE},
    WaitSignal{SIGUSR1},
    WaitSignal{SIGSEGV},
    WaitSignal{SIGUSR2},
    WaitSignal{SIGPIPE},
    WaitSignal{SIGALRM},
    WaitSignal{SIGTERM},
    WaitSignal{SIGXCPU},
    WaitSignal{SIGXFSZ},
    WaitSignal{SIGSYS},
    WaitSignal{SIGVTALRM},
    WaitSignal{SIGPROF},
#ifdef SIGPOLL
    WaitSignal{SIGPOLL},
#endif
#ifdef SIGSTKFLT
    WaitSignal{SIGSTKFLT},
#endif
#ifdef SIGPWR
    WaitSignal{SIGPWR},
#endif
    WaitSignal{SIGTSTP, SignalEffect::stops},
    WaitSignal{SIGTTIN, SignalEffect::stops},
    WaitSignal{SIGTTOU, SignalEffect::stops},
    WaitSignal{SIGCONT, SignalEffect::continues},
};

using Handler = void (*)(int);

void setAction(int signal, Handler handler) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

Handler currentHandler(int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

// How a signal's coming is recorded: its handler puts this one, which does nothing, in its own
// place. The next look at the signal's action tells that it came, and a second copy of it finds
// a handler all the same, instead of the default action.
void signalCame(int /*signal*/) {}

// Handlers keep errno, which the code that they interrupt may be about to read.
void noteSignal(int signal) {
    const int interrupted = errno;
    setAction(signal, signalCame);
    errno = interrupted;
}

sigset_t signalSet(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    return set;
}

// The signals of the table that the wait takes, all of them or the stops alone.
sigset_t takenSet(const WaitSignals& signals, bool stopsAlone) {
    sigset_t set;
    sigemptyset(&set);
    for (std::size_t i = 0; i < signals.count; ++i) {
        const WaitSignal& entry = signals.table.at(i);
        if (entry.caught && (!stopsAlone || entry.effect == SignalEffect::stops)) {
            sigaddset(&set, entry.number);
        }
    }
    return set;
}

// Handlers run with every caught signal blocked, so that one never runs inside another. The
// stops have none: they keep their default action.
void catchSignal(const WaitSignal& entry, const sigset_t& during) {
    struct sigaction catching {};
    catching.sa_handler = noteSignal;
    catching.sa_mask = during;
    sigaction(entry.number, &catching, nullptr);
}

const WaitSignal* findSignal(const WaitSignals& signals, int signal) {
    for (std::size_t i = 0; i < signals.count; ++i) {
        if (signals.table.at(i).number == signal) {
            return &signals.table.at(i);
        }
    }
    return nullptr;
}

bool isPending(int signal) {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, signal) == 1;
}

// Takes the SIGCONT that ended a stop, so that the wait sets up again only once. False if none
// came: the program was not stopped.
bool takeContinue() {
    if (!isPending(SIGCONT)) {
        return false;
    }
    const sigset_t resume = signalSet(SIGCONT);
    int taken = 0;
    sigwait(&resume, &taken);
    return true;
}

// The stop signal has been pending, blocked, since it came. Let through, it stops the program
// here, and the program goes on from here when it is continued. A SIGCONT that came meanwhile has
// discarded it, as the system discards every pending stop when it sends one, and nothing stops
// the program; in a process group that no shell can continue the system discards it too.
void letStopIn(int stopSignal) {
    const sigset_t stop = signalSet(stopSignal);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
}

void addRealTimeSignals(WaitSignals& signals) {
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && signals.count < signals.table.size(); ++signal) {
        signals.table.at(signals.count++) = WaitSignal{signal};
    }
#else
    static_cast<void>(signals);
#endif
}

} // namespace

WaitSignals catchWaitSignals() {
    WaitSignals signals;
    std::copy(standardSignals.begin(), standardSignals.end(), signals.table.begin());
    signals.count = standardSignals.size();
    addRealTimeSignals(signals);
    std::sort(signals.table.begin(), std::next(signals.table.begin(), static_cast<std::ptrdiff_t>(signals.count)),
              [](const WaitSignal& a, const WaitSignal& b) { return a.number < b.number; });

    sigprocmask(SIG_BLOCK, nullptr, &signals.outside);
    for (std::size_t i = 0; i < signals.count; ++i) {
        WaitSignal& entry = signals.table.at(i);
        sigaction(entry.number, nullptr, &entry.startedWith);
        entry.caught = entry.effect == SignalEffect::continues ||
                       (entry.startedWith.sa_handler != SIG_IGN && sigismember(&signals.outside, entry.number) != 1);
    }
    const sigset_t stops = takenSet(signals, true);
    // Blocked first, so that the mask then is the one the wait waits with.
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    sigprocmask(SIG_BLOCK, nullptr, &signals.inside);
    const sigset_t caught = takenSet(signals, false);
    sigprocmask(SIG_BLOCK, &caught, nullptr);
    signals.stopsPending = watchPendingSignals(stops);
    for (std::size_t i = 0; i < signals.count; ++i) {
        const WaitSignal& entry = signals.table.at(i);
        if (entry.caught && entry.effect != SignalEffect::stops) {
            catchSignal(entry, caught);
        }
    }
    return signals;
}

bool catchesSignal(const WaitSignals& signals, int signal) {
    const WaitSignal* entry = findSignal(signals, signal);
    return entry != nullptr && entry->caught;
}

void letPendingSignalsIn(const WaitSignals& signals) {
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, &signals.inside, &blocked);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
}

CaughtSignals takeCaughtSignalsAndRearm(const WaitSignals& signals) {
    CaughtSignals caught;
    const sigset_t during = takenSet(signals, false);
    for (std::size_t i = 0; i < signals.count; ++i) {
        const WaitSignal& entry = signals.table.at(i);
        if (!entry.caught) {
            continue;
        }
        if (entry.effect == SignalEffect::stops) {
            caught.stop = caught.stop == 0 && isPending(entry.number) ? entry.number : caught.stop;
            continue;
        }
        if (currentHandler(entry.number) != signalCame) {
            continue;
        }
        catchSignal(entry, during);
        if (entry.effect == SignalEffect::continues) {
            caught.resumed = true;
        } else if (caught.ending == 0) {
            caught.ending = entry.number;
        }
    }
    return caught;
}

void stopAsAsked(int stopSignal) {
    letStopIn(stopSignal);
    takeContinue();
}

// The whole process group stops, as when the system sends SIGTTOU, so that the shell sees the
// job stopped.
bool stopInBackground(const WaitSignals& signals) {
    if (!catchesSignal(signals, SIGTTOU)) {
        return false;
    }
    kill(0, SIGTTOU);
    letStopIn(SIGTTOU);
    return takeContinue();
}

// A stop still pending is dropped (ignoring a signal discards it): the program ends now.
void endWaitSignals(const WaitSignals& signals, int endingSignal) {
    for (std::size_t i = 0; i < signals.count; ++i) {
        const WaitSignal& entry = signals.table.at(i);
        if (entry.caught && entry.effect == SignalEffect::stops) {
            setAction(entry.number, SIG_IGN);
        }
        if (entry.caught) {
            sigaction(entry.number, &entry.startedWith, nullptr);
        }
    }
    if (endingSignal != 0) {
        // Let through alone, so that the program ends by this signal and no other.
        static_cast<void>(raise(endingSignal));
        const sigset_t ending = signalSet(endingSignal);
        sigprocmask(SIG_UNBLOCK, &ending, nullptr);
    }
    if (signals.stopsPending >= 0) {
        close(signals.stopsPending);
    }
    sigprocmask(SIG_SETMASK, &signals.outside, nullptr);
}
