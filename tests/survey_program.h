#ifndef ACCIDENT_SURVEY_TESTS_SURVEY_PROGRAM_H
#define ACCIDENT_SURVEY_TESTS_SURVEY_PROGRAM_H

#include "process.h"

#include <string>
#include <vector>

// The survey program under test, as given on the test binary's command line: a path, or a
// command with its arguments.
const std::vector<std::string>& surveyCommand();
void setSurveyCommand(std::vector<std::string> command);

RunResult runSurvey(const RunOptions& options);
RunResult runSurvey(const std::string& input);

// The dialogue as the survey writes it.
std::string question(const std::string& region);
std::string report(const std::string& region, const std::string& total);

extern const std::string notANumber;
extern const std::string negativeNumber;
extern const std::string inputEnded;

#endif
