#include "survey_program.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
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

namespace {

// A JSON string's text, from its opening quote on: the escapes that the texts use are \n, \" and \\.
std::string unquoted(const std::string& quoted) {
    std::string text;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 2 < quoted.size()) {
            ++i;
            text += quoted[i] == 'n' ? '\n' : quoted[i];
        } else {
            text += quoted[i];
        }
    }
    return text;
}

// The texts of tests/sample/texts, by name.
const std::map<std::string, std::string>& sampleTexts() {
    static const std::map<std::string, std::string> texts = [] {
        std::ifstream file(ACCIDENT_SURVEY_TEXTS);
        if (!file) {
            throw std::runtime_error("cannot read " ACCIDENT_SURVEY_TEXTS);
        }
        std::map<std::string, std::string> read;
        for (std::string line; std::getline(file, line);) {
            const std::size_t space = line.find(' ');
            if (!line.empty() && line[0] != '#' && space != std::string::npos) {
                read[line.substr(0, space)] = unquoted(line.substr(space + 1));
            }
        }
        return read;
    }();
    return texts;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> split;
    for (std::string word; stream >> word;) {
        split.push_back(word);
    }
    return split;
}

std::string filledIn(std::string text, const std::string& field, const std::string& value) {
    const std::size_t at = text.find(field);
    return at == std::string::npos ? text : text.replace(at, field.size(), value);
}

} // namespace

std::string sampleText(const std::string& name) {
    const auto found = sampleTexts().find(name);
    if (found == sampleTexts().end()) {
        throw std::runtime_error("tests/sample/texts has no " + name);
    }
    return found->second;
}

const std::vector<std::string> surveyRegions = words(sampleText("regions"));
const std::string keyPrompt = sampleText("key-prompt");
const std::string notANumber = sampleText("not-a-number");
const std::string negativeNumber = sampleText("negative-number");
const std::string inputEnded = sampleText("input-ended");

namespace {

// The command processor's pause prompt that out ends with, in Windows' wording or in Wine's, or
// "" when it ends with none.
std::string pausePromptAtEnd(const std::string& out) {
    for (const std::string& prompt : {sampleText("windows-pause"), sampleText("wine-pause")}) {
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
    const std::string report = sampleText("report");
    if (program().windows &&
        endsWith(result.out, report.substr(report.find("{total}") + std::string("{total}").size()))) {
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
    return filledIn(sampleText("question"), "{region}", region);
}

std::string everyQuestion() {
    std::string questions;
    for (const std::string& region : surveyRegions) {
        questions += question(region);
    }
    return questions;
}

std::string report(const std::string& region, const std::string& total) {
    return filledIn(filledIn(sampleText("report"), "{region}", region), "{total}", total);
}

std::string diagnostic(const std::string& name, int error) {
    return filledIn(sampleText(name), "{reason}", std::strerror(error));
}
