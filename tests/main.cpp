#include "survey_program.h"

#include <gtest/gtest.h>

#include <iostream>

// Usage: survey-tests [gtest flags] PROGRAM [ARGUMENTS...]
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::vector<std::string> command(argv + 1, argv + argc);
    if (command.empty() && !testing::GTEST_FLAG(list_tests)) {
        std::cerr << "survey-tests: name the survey program to test\n";
        return 2;
    }
    setSurveyCommand(command);
    return RUN_ALL_TESTS();
}
