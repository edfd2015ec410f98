#ifndef ACCIDENT_SURVEY_FAILURE_H
#define ACCIDENT_SURVEY_FAILURE_H

// A run that cannot go on ends here: one line on standard error, prefixed with the program's
// name, then status 1. error is the system's reason (an errno value), told after the words
// unless it is 0. Nothing here allocates memory, so it can tell that memory ran out.
[[noreturn]] void failRun(const char* reason, int error = 0);

// Ends the run at once if what was last written to standard output did not reach it.
void checkOutputWritten();

// The same, for a write that failed with error, once whatever had to be put back is.
[[noreturn]] void failOnWriteError(int error);

#endif
