#include "survey_program.h"

#include <iostream>
#include <utility>

namespace {

struct Program {
    std::vector<std::string> command;
    bool windows = false;
};

Program& program() {
    static Program stored;
    return stored;
}

std::string foldLineEnds(const std::string& text) {
    std::string folded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") != 0) {
            folded += text[i];
        }
    }
    return folded;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

const std::vector<std::string> surveyRegions = {"North", "South", "East", "West", "Central"};
const std::string keyPrompt = "Press any key to continue . . . ";
const std::string notANumber = "Please enter a number.\n";
const std::string negativeNumber = "Please enter a non negative number.\n";
const std::string inputEnded = "accident-survey: input ended before all 5 counts were entered\n";

namespace {

// The command processor's pause prompt that out ends with, in the native wording or in Wine's, or
// "" when it ends with none.
std::string pausePromptAtEnd(const std::string& out) {
    for (const std::string& prompt : {keyPrompt, std::string("Press any key to continue... ")}) {
        for (const std::string& pause : {prompt, prompt + "\n"}) {
            if (endsWith(out, pause)) {
                return pause;
            }
        }
    }
    return "";
}

RunResult runOnce(const RunOptions& options) {
    RunResult result = runProgram(surveyCommand(), options);
    if (program().windows) {
        result.out = foldLineEnds(result.out);
        result.err = foldLineEnds(result.err);
    }
    return result;
}

} // namespace

const std::vector<std::string>& surveyCommand() {
    return program().command;
}

void setSurveyCommand(std::vector<std::string> command, bool windows) {
    program() = {std::move(command), windows};
}

RunResult runSurvey(const RunOptions& options) {
    RunResult result = runOnce(options);
    // Under Wine the command processor that shows the closing pause now and then writes nothing
    // (in about one run of a thousand, with the program's own output whole): a run that wrote its
    // report and no pause prompt is run once more, and says so on a line that begins "retry:", which
    // .ci/run counts. A program that never pauses still fails, on its second run.
    if (program().windows && endsWith(result.out, " accident(s).\n")) {
        std::cerr << "retry: no pause prompt after the report under Wine; running it once more\n";
        result = runOnce(options);
    }
    return result;
}

std::string closingPause(const std::string& out) {
    if (!program().windows) {
        return "";
    }
    const std::string pause = pausePromptAtEnd(out);
    return pause.empty() ? "(the command processor's pause prompt)" : pause;
}

RunResult runSurvey(const std::string& input) {
    RunOptions options;
    options.input = input;
    return runSurvey(options);
}

std::string atTerminal(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        if (c == '\n') {
            shown += '\r';
        }
        shown += c;
    }
    return shown;
}

std::string question(const std::string& region) {
    return "How many accidents happened in " + region + ": ";
}

std::string everyQuestion() {
    std::string questions;
    for (const std::string& region : surveyRegions) {
        questions += question(region);
    }
    return questions;
}

std::string report(const std::string& region, const std::string& total) {
    return "The smallest accident is on the " + region + " region.\nIt has a total of " + total + " accident(s).\n";
}
