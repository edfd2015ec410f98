#ifndef ACCIDENT_SURVEY_JOB_CONTROL_POSIX_H
#define ACCIDENT_SURVEY_JOB_CONTROL_POSIX_H

#include <array>
#include <csignal>

// The signals that the closing wait catches: SIGINT, SIGTERM, SIGHUP and SIGQUIT end the
// program, SIGTSTP and SIGCONT are job control's stop and continue. They stay blocked during the
// wait, except where the wait lets them in, so that none slips in between a check and a wait.
struct WaitSignals {
    std::array<struct sigaction, 6> startedWith{};
    sigset_t outside{}; // the signal mask outside the wait
};

// What came in since the last look.
struct CaughtSignals {
    int ending = 0; // a signal that ends the program, or 0
    bool stop = false;
    bool resumed = false;
};

// Blocks and catches the wait's signals; a signal that the program was started to ignore stays
// ignored.
WaitSignals catchWaitSignals();

// Lets in whatever came while they were blocked.
void letPendingSignalsIn(const WaitSignals& signals);

// Which signals came, ready to catch them again.
CaughtSignals takeCaughtSignals(const WaitSignals& signals);

// Stops the program, as SIGTSTP asked, until it is continued.
void stopAsAsked();

// In the background, stops the program as job control stops one that would change the
// terminal's settings there, so that fg continues it as any stopped job. False if it could not
// be stopped: SIGTTOU ignored, or no shell left to continue it.
bool stopInBackground();

// Puts the signals' actions and mask back as they were; endingSignal, if not 0, is then
// delivered with its own action.
void endWaitSignals(const WaitSignals& signals, int endingSignal);

#endif
