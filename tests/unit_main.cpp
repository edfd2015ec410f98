/*
 * Runs the GoogleTest tests and returns their exit status.
 */
#include "no_test_matched.h"

#include <gtest/gtest.h>

// Usage: survey-unit-tests [gtest flags]
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    // RUN_ALL_TESTS by default returns 0 even when a filter selects nothing.
    return noTestMatched(argv[0]) ? 1 : status;
}
