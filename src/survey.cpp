#include "survey.h"

#include "failure.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <new>
#include <sstream>

namespace {

// No count can be returned once an answer cannot be had, so the run stops here rather than
// asking again forever. The unanswered question is ended first, so that nothing that follows
// stands after it.
[[noreturn]] void failUnanswered(const char* reason, int error = 0) {
    std::cout << std::endl;
    failRun(reason, error);
}

// cin reads through C's stdin at its default settings, so stdin's error indicator tells a read
// error from the end of input; getline turns a failed allocation for a long line into badbit.
[[noreturn]] void failWithoutAnswer(int readError) {
    if (std::ferror(stdin) != 0) {
        failUnanswered("could not read standard input", readError);
    }
    if (std::cin.bad()) {
        failUnanswered("out of memory");
    }
    const std::string ended = "input ended before all " + std::to_string(regionCount) + " counts were entered";
    failUnanswered(ended.c_str());
}

bool extractCount(const std::string& tempInput, std::int32_t& accidents) {
    accidents = 0;
#if defined(__cpp_exceptions)
    try {
        return parseCount(tempInput, accidents);
    } catch (const std::bad_alloc&) {
        // The parser works on a copy of the line, and a long line may leave no room for one.
        failUnanswered("out of memory");
    }
#else
    // A C++ library built without exceptions (WebAssembly's) ends the program itself when memory
    // runs out, as nothing could catch it.
    return parseCount(tempInput, accidents);
#endif
}

void writeLine(const char* text) {
    std::cout << text << std::endl;
    checkOutputWritten();
}

} // namespace

// Only the stream's own extraction judges the line.
bool parseCount(const std::string& tempInput, std::int32_t& accidents) {
    std::stringstream parser(tempInput);
    parser >> accidents;
    return !parser.fail();
}

// Each call gets a copy of the region's name of its own.
std::int32_t readAccidentCount(std::string regionName) { // NOLINT(performance-unnecessary-value-param)
    for (;;) {
        // Flushed here rather than by the tie, so that a question that cannot be written ends the
        // run before any more input is read.
        std::cout << "How many accidents happened in " << regionName << ": " << std::flush;
        checkOutputWritten();
        std::string tempInput;
        if (!std::getline(std::cin, tempInput)) {
            failWithoutAnswer(errno);
        }
        std::int32_t accidents = 0;
        if (!extractCount(tempInput, accidents)) {
            writeLine("Please enter a number.");
        } else if (accidents < 0) {
            writeLine("Please enter a non negative number.");
        } else {
            return accidents;
        }
    }
}

void reportFewestAccidents(const RegionTable& regions, const CountTable& accidents) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < regionCount; ++i) {
        if (accidents.at(i) < accidents.at(best)) {
            best = i;
        }
    }
    std::cout << "The smallest accident is on the " << regions.at(best) << " region." << std::endl;
    checkOutputWritten();
    std::cout << "It has a total of " << accidents.at(best) << " accident(s)." << std::endl;
    checkOutputWritten();
}
