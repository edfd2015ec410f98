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
    // A filter that matches nothing is a mistake in the filter, not a pass.
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 0 && !testing::GTEST_FLAG(list_tests)) {
        const std::string name = argv[0];
        std::cerr << name.substr(name.rfind('/') + 1) << ": no test matches the filter " << testing::GTEST_FLAG(filter)
                  << "\n";
        return 1;
    }
    return status;
}
