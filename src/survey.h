#ifndef ACCIDENT_SURVEY_SURVEY_H
#define ACCIDENT_SURVEY_SURVEY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr std::size_t regionCount = 5;

using RegionTable = std::array<std::string, regionCount>;
using CountTable = std::array<std::int32_t, regionCount>;

// Whether an answer line yields a count, and which, in accidents: "12 apples" yields 12 and "3.9"
// yields 3, a negative number too; a line without a leading number, or one outside the 32-bit
// range, yields none.
bool parseCount(const std::string& tempInput, std::int32_t& accidents);

// Asks for the accidents in one region until an answer line yields a count of 0 or more.
// Ends the run with status 1 if no answer can be had first, or if the question cannot be written.
std::int32_t readAccidentCount(std::string regionName);

// Names the first region with the smallest count, and that count.
void reportFewestAccidents(const RegionTable& regions, const CountTable& accidents);

#endif
