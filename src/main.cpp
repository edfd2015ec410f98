#include "pause.h"
#include "survey.h"

#include <cstdlib>
#include <iostream>

namespace {

// A report that could not be written must not end as a success.
int statusOfOutput() {
    std::cout.flush();
    if (std::cout.fail()) {
        std::cerr << "accident-survey: could not write to standard output" << std::endl;
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

} // namespace

int main() {
    const RegionTable regions = {"North", "South", "East", "West", "Central"};
    CountTable accidents = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < regionCount; ++i) {
        accidents.at(i) = readAccidentCount(regions.at(i));
    }
    reportFewestAccidents(regions, accidents);
    waitForKeyPress();
    return statusOfOutput();
}
