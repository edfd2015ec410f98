#include "survey.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

// Only the stream's own extraction judges the line: "12 apples" yields 12 and "3.9" yields 3,
// while a line without a leading number, or one outside the 32-bit range, fails.
bool extractCount(const std::string& tempInput, std::int32_t& accidents) {
    accidents = 0;
    std::stringstream parser(tempInput);
    parser >> accidents;
    return !parser.fail();
}

// No count can be returned once input has ended, so the run stops here rather than
// asking again forever. The newline ends the unanswered question.
[[noreturn]] void stopAtEndOfInput() {
    std::cout << std::endl;
    std::cerr << "accident-survey: input ended before all " << regionCount << " counts were entered" << std::endl;
    std::exit(EXIT_FAILURE);
}

} // namespace

// Each call gets a copy of the region's name of its own.
std::int32_t readAccidentCount(std::string regionName) { // NOLINT(performance-unnecessary-value-param)
    for (;;) {
        std::cout << "How many accidents happened in " << regionName << ": ";
        std::string tempInput;
        if (!std::getline(std::cin, tempInput)) {
            stopAtEndOfInput();
        }
        std::int32_t accidents = 0;
        if (!extractCount(tempInput, accidents)) {
            std::cout << "Please enter a number." << std::endl;
        } else if (accidents < 0) {
            std::cout << "Please enter a non negative number." << std::endl;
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
    std::cout << "It has a total of " << accidents.at(best) << " accident(s)." << std::endl;
}
