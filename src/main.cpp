#include "failure.h"
#include "survey.h"
#include "wait_for_key_press.h"

#include <cstdlib>
#include <iostream>

int main() {
    const RegionTable regions = {"North", "South", "East", "West", "Central"};
    CountTable accidents = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < regionCount; ++i) {
        accidents.at(i) = readAccidentCount(regions.at(i));
    }
    reportFewestAccidents(regions, accidents);
    waitForKeyPress();
    // A run whose output did not all arrive must not end as a success.
    std::cout.flush();
    checkOutputWritten();
    return EXIT_SUCCESS;
}
