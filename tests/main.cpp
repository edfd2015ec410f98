#include "no_test_matched.h"
#include "survey_program.h"

#include <gtest/gtest.h>

#include <iostream>

// Usage: survey-tests [gtest flags] [--windows] PROGRAM [ARGUMENTS...]
// --windows: the program is a Windows build, run through an emulator such as Wine.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::vector<std::string> command(argv + 1, argv + argc);
    const bool windows = !command.empty() && command.front() == "--windows";
    if (windows) {
        command.erase(command.begin());
    }
    if (command.empty() && !testing::GTEST_FLAG(list_tests)) {
        std::cerr << "survey-tests: name the survey program to test\n";
        return 2;
    }
    setSurveyCommand(command, windows);
    const int status = RUN_ALL_TESTS();
    return noTestMatched(argv[0]) ? 1 : status;
}
