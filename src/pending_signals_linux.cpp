#include "pending_signals.h"

#include <sys/signalfd.h>

// Linux's signalfd is readable while a signal of its set is pending; only reading it would take
// the signal, and nothing reads it.
int watchPendingSignals(const sigset_t& signals) {
    return signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
}
