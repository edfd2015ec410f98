#include "survey_program.h"

#include <utility>

namespace {

std::vector<std::string>& storedCommand() {
    static std::vector<std::string> command;
    return command;
}

} // namespace

const std::string notANumber = "Please enter a number.\n";
const std::string negativeNumber = "Please enter a non negative number.\n";
const std::string inputEnded = "accident-survey: input ended before all 5 counts were entered\n";

const std::vector<std::string>& surveyCommand() {
    return storedCommand();
}

void setSurveyCommand(std::vector<std::string> command) {
    storedCommand() = std::move(command);
}

RunResult runSurvey(const RunOptions& options) {
    return runProgram(surveyCommand(), options);
}

RunResult runSurvey(const std::string& input) {
    RunOptions options;
    options.input = input;
    return runSurvey(options);
}

std::string question(const std::string& region) {
    return "How many accidents happened in " + region + ": ";
}

std::string report(const std::string& region, const std::string& total) {
    return "The smallest accident is on the " + region + " region.\nIt has a total of " + total + " accident(s).\n";
}
