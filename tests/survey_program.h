#ifndef ACCIDENT_SURVEY_TESTS_SURVEY_PROGRAM_H
#define ACCIDENT_SURVEY_TESTS_SURVEY_PROGRAM_H

#include "process.h"

#include <string>
#include <vector>

// The survey program under test, as given on the test binary's command line: a path, or a
// command with its arguments. A Windows build writes CRLF line ends, which runSurvey folds to
// LF, and ends a complete run with the command processor's pause.
const std::vector<std::string>& surveyCommand();
void setSurveyCommand(std::vector<std::string> command, bool windows);

RunResult runSurvey(const RunOptions& options);
RunResult runSurvey(const std::string& input);

// What a complete run writes after its report: nothing, or on Windows the command processor's
// pause prompt that out ends with (in the native wording or in Wine's). When out ends with no
// such prompt, a text that no output ends with, so that comparing with it fails.
std::string closingPause(const std::string& out);

// The dialogue as the survey writes it, from tests/sample/texts, where each text the user sees is
// kept once for every test: one by its name there.
std::string sampleText(const std::string& name);
extern const std::vector<std::string> surveyRegions;
extern const std::string keyPrompt;
std::string question(const std::string& region);
// The five questions, as a run whose answers are all accepted writes them.
std::string everyQuestion();
std::string report(const std::string& region, const std::string& total);

extern const std::string notANumber;
extern const std::string negativeNumber;
extern const std::string inputEnded;
// A failed run's diagnostic, by its name there, with the system's words for error as its reason.
std::string diagnostic(const std::string& name, int error = 0);

// Text as a terminal shows it: each line ended by CR LF.
std::string atTerminal(const std::string& text);

#endif
