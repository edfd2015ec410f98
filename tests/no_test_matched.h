#ifndef ACCIDENT_SURVEY_TESTS_NO_TEST_MATCHED_H
#define ACCIDENT_SURVEY_TESTS_NO_TEST_MATCHED_H

#include <gtest/gtest.h>

#include <iostream>
#include <string>

// A filter that matches nothing is a mistake in the filter, not a pass: says so, as the test
// program named program, and whether it was so.
inline bool noTestMatched(const std::string& program) {
    if (testing::UnitTest::GetInstance()->test_to_run_count() > 0 || testing::GTEST_FLAG(list_tests)) {
        return false;
    }
    std::cerr << program.substr(program.rfind('/') + 1) << ": no test matches the filter "
              << testing::GTEST_FLAG(filter) << "\n";
    return true;
}

#endif
