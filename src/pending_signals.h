#ifndef ACCIDENT_SURVEY_PENDING_SIGNALS_H
#define ACCIDENT_SURVEY_PENDING_SIGNALS_H

#include <csignal>

// A file descriptor that select finds readable while any of signals, which the caller keeps
// blocked, is pending, and that leaves them pending; -1 if the system cannot make one.
int watchPendingSignals(const sigset_t& signals);

#endif
