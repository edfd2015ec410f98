#include "job_control_posix.h"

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
// a handler all the same, instead of the default action. A stop is recorded so too, and never by
// generating a stop signal here, which would discard a SIGCONT that came meanwhile.
void signalCame(int /*signal*/) {}

// Handlers keep errno, which the code that they interrupt may be about to read.
void noteSignal(int signal) {
    const int interrupted = errno;
    setAction(signal, signalCame);
    errno = interrupted;
}

constexpr std::array stopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};

// A SIGCONT cancels the stops recorded before it, as the system discards the stops still pending
// when it generates one. Handlers run one at a time, in the order the system delivers the signals,
// so a stop recorded after this stays recorded.
void noteContinue(int signal) {
    const int interrupted = errno;
    struct sigaction catching {}; // this handler's, whose mask every caught signal's handler has
    sigaction(signal, nullptr, &catching);
    setAction(signal, signalCame);
    catching.sa_handler = noteSignal;
    for (const int stop : stopSignals) {
        if (currentHandler(stop) == signalCame) {
            sigaction(stop, &catching, nullptr);
        }
    }
    errno = interrupted;
}

sigset_t signalSet(int signal) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    return set;
}

sigset_t caughtSet(const WaitSignals& signals) {
    sigset_t set;
    sigemptyset(&set);
    for (std::size_t i = 0; i < signals.count; ++i) {
        if (signals.table.at(i).caught) {
            sigaddset(&set, signals.table.at(i).number);
        }
    }
    return set;
}

// Handlers run with every caught signal blocked, so that one never runs inside another.
void catchSignal(const WaitSignal& entry, const sigset_t& during) {
    struct sigaction catching {};
    catching.sa_handler = entry.effect == SignalEffect::continues ? noteContinue : noteSignal;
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

// The stop is carried out with the stop signal's default action: generated while it is blocked,
// then let through, so that the program stops here and goes on from here when it is continued. A
// SIGCONT that came since the stop was asked for cancels it: one pending is looked for at the last
// moment before the stop signal is generated, and one that comes after that discards the stop
// signal still pending, as the system discards any. In a process group that no shell can continue
// the system discards it too; the program then goes on at once.
void carryOutStop(const WaitSignals& signals, int stopSignal) {
    if (!isPending(SIGCONT)) {
        setAction(stopSignal, SIG_DFL);
        static_cast<void>(raise(stopSignal));
        const sigset_t stop = signalSet(stopSignal);
        sigprocmask(SIG_UNBLOCK, &stop, nullptr);
        sigprocmask(SIG_BLOCK, &stop, nullptr);
    }
    catchSignal(WaitSignal{stopSignal, SignalEffect::stops}, caughtSet(signals));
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
    const sigset_t caught = caughtSet(signals);
    sigprocmask(SIG_BLOCK, &caught, nullptr);
    for (std::size_t i = 0; i < signals.count; ++i) {
        if (signals.table.at(i).caught) {
            catchSignal(signals.table.at(i), caught);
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
    sigprocmask(SIG_SETMASK, &signals.outside, &blocked);
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
}

CaughtSignals takeCaughtSignalsAndRearm(const WaitSignals& signals) {
    CaughtSignals caught;
    const sigset_t during = caughtSet(signals);
    for (std::size_t i = 0; i < signals.count; ++i) {
        const WaitSignal& entry = signals.table.at(i);
        if (!entry.caught) {
            continue;
        }
        if (currentHandler(entry.number) != signalCame) {
            continue;
        }
        catchSignal(entry, during);
        if (entry.effect == SignalEffect::continues) {
            caught.resumed = true;
        } else if (entry.effect == SignalEffect::stops) {
            caught.stop = caught.stop == 0 ? entry.number : caught.stop;
        } else if (caught.ending == 0) {
            caught.ending = entry.number;
        }
    }
    return caught;
}

void stopAsAsked(const WaitSignals& signals, int stopSignal) {
    carryOutStop(signals, stopSignal);
    takeContinue();
}

// The whole process group stops, as when the system sends SIGTTOU, so that the shell sees the
// job stopped.
bool stopInBackground(const WaitSignals& signals) {
    if (!catchesSignal(signals, SIGTTOU)) {
        return false;
    }
    kill(0, SIGTTOU);
    carryOutStop(signals, SIGTTOU);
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
    sigprocmask(SIG_SETMASK, &signals.outside, nullptr);
}
