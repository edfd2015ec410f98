#ifndef ACCIDENT_SURVEY_JOB_CONTROL_POSIX_H
#define ACCIDENT_SURVEY_JOB_CONTROL_POSIX_H

#include <array>
#include <csignal>
#include <cstddef>

// What a signal does to a program that does not catch it, as far as the closing wait goes.
enum class SignalEffect { ends, stops, continues };

// A signal that the closing wait may catch, and how the program was started with it.
struct WaitSignal {
    int number = 0;
    SignalEffect effect = SignalEffect::ends;
    struct sigaction startedWith {};
    // Whether the wait catches it. A signal that the program was started to ignore or to block stays
    // as it was; SIGCONT, which continues the program whatever its action, is always caught.
    bool caught = false;
};

// Room for every signal that ends, stops or continues a program by default, the real-time
// signals among them. SIGKILL and SIGSTOP cannot be caught and are not in it.
constexpr std::size_t waitSignalRoom = 96;

// The caught signals stay blocked during the wait, except where the wait lets them in, so that
// none slips in between a look and a wait. A caught signal's handler records its coming by
// putting a handler in its own place that does nothing, so that further copies of it change
// nothing until the wait has looked. The stops are not handled at all: they stay blocked, with
// their default action, and pending until the terminal is put back, and are then let in, so that
// the system, which discards a pending stop when it sends a SIGCONT, cancels a stop that a SIGCONT
// comes behind, however close (see job_control_posix.cpp).
struct WaitSignals {
    std::array<WaitSignal, waitSignalRoom> table{}; // ordered by number, count of them used
    std::size_t count = 0;
    sigset_t outside{};    // the signal mask outside the wait
    sigset_t inside{};     // the mask while the wait waits: outside's, and the stops it takes
    int stopsPending = -1; // readable while one of those stops is pending, or -1 if none could be made
};

// What came in since the last look.
struct CaughtSignals {
    int ending = 0;       // the lowest-numbered signal that came of those that end the program, or 0
    int stop = 0;         // the first stop of the table that is pending, or 0
    bool resumed = false; // a SIGCONT came
};

WaitSignals catchWaitSignals();

// Whether the wait catches signal.
bool catchesSignal(const WaitSignals& signals, int signal);

// Lets in whatever came while the signals were blocked.
void letPendingSignalsIn(const WaitSignals& signals);

// Which signals came; each of them is caught again, so that its next copy is seen too.
CaughtSignals takeCaughtSignalsAndRearm(const WaitSignals& signals);

// Lets in stopSignal, pending, so that the program stops until it is continued, unless a SIGCONT
// that came since has discarded it.
void stopAsAsked(int stopSignal);

// In the background, stops the program as job control stops one that would change the
// terminal's settings there, so that fg continues it as any stopped job. False if it was not
// stopped: SIGTTOU ignored or blocked from the start, or no shell left to continue it.
bool stopInBackground(const WaitSignals& signals);

// Puts the signals' actions and mask back as they were; endingSignal, if not 0, then ends the
// program with its own action.
void endWaitSignals(const WaitSignals& signals, int endingSignal);

#endif
