#include "failure.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

void failRun(const char* reason, int error) {
    std::cerr << "accident-survey: " << reason;
    if (error != 0) {
        std::cerr << ": " << std::strerror(error);
    }
    std::cerr << std::endl;
    std::exit(EXIT_FAILURE);
}

void failOnWriteError(int error) {
    failRun("could not write to standard output", error);
}

// Called straight after each write, so errno still holds the reason the write failed.
void checkOutputWritten() {
    if (std::cout.fail()) {
        failOnWriteError(errno);
    }
}
