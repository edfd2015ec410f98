// The parse of an answer line, in process: each line of the table, what it yields and whether it
// yields a count at all, as the stream's extraction has it.
#include "survey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

struct CountLine {
    const char* line;
    bool yields;
    std::int32_t count;
};

TEST(ParseCount, YieldsTheLeadingNumberOfALineOrNone) {
    const std::vector<CountLine> lines = {
        {"4", true, 4},
        {"12 apples", true, 12},
        {"3.9", true, 3},
        {"+5", true, 5},
        {"  7", true, 7},
        {"\t8", true, 8},
        {"0x10", true, 0},
        {"-2", true, -2},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"- 3", false, 0},
        {"++3", false, 0},
    };
    for (const CountLine& expected : lines) {
        std::int32_t count = 0;
        const bool yields = parseCount(expected.line, count);
        EXPECT_EQ(yields, expected.yields) << "the line \"" << expected.line << "\"";
        if (yields && expected.yields) {
            EXPECT_EQ(count, expected.count) << "the line \"" << expected.line << "\"";
        }
    }
}

} // namespace
