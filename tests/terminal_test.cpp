// The survey at a real terminal: the closing wait, and the terminal left as it was found.

#include "survey_program.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

const std::string& prompt = keyPrompt;

class Terminal : public testing::Test {
protected:
    void SetUp() override {
        run = startInTerminal(surveyCommand());
        ASSERT_GT(run.program, 0) << run.screen;
    }
    void TearDown() override { closeTerminal(run); }

    void answer(const std::string& region, const std::string& count) {
        ASSERT_TRUE(waitForText(run, question(region))) << run.screen;
        typeKeys(run, count + "\r");
    }

    // Answers all five questions, South lowest, and waits for the prompt that follows the report.
    void surveyUpToThePrompt() {
        const std::vector<std::string> counts = {"3", "1", "4", "1", "5"};
        for (std::size_t i = 0; i < surveyRegions.size(); ++i) {
            answer(surveyRegions[i], counts[i]);
        }
        ASSERT_TRUE(waitForText(run, prompt)) << run.screen;
        const std::string reportAtTerminal = atTerminal(report("South", "1"));
        const std::string shown = run.screen.substr(0, run.seen);
        EXPECT_EQ(shown.substr(shown.size() - reportAtTerminal.size() - prompt.size()), reportAtTerminal + prompt);
        // Still waiting: its single-key mode is on, and nothing has come after the prompt.
        const termios waiting = terminalSettings(run);
        EXPECT_EQ(waiting.c_lflag & static_cast<tcflag_t>(ICANON | ECHO), 0U);
        EXPECT_EQ(run.screen.size(), run.seen);
    }

    Ending ending() {
        Ending result;
        EXPECT_TRUE(waitForEnding(run, result)) << run.screen;
        return result;
    }

    [[nodiscard]] std::string shownAfterPrompt() const {
        return run.screen.substr(run.screen.rfind(prompt) + prompt.size());
    }

    TerminalRun run;
};

TEST_F(Terminal, RefusedAnswersStandOnLinesOfTheirOwnAndEndOfInputStopsTheSurvey) {
    answer("North", "abc");
    answer("North", "-3");
    answer("North", "2");
    ASSERT_TRUE(waitForText(run, question("South"))) << run.screen;
    typeKeys(run, "\x04"); // Ctrl-D: end of input

    const Ending end = ending();
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.sameSettings);
    const std::string expected =
        atTerminal(question("North") + "abc\n" + notANumber + question("North") + "-3\n" + negativeNumber +
                   question("North") + "2\n" + question("South") + "\n" + inputEnded);
    EXPECT_NE(run.screen.find(expected), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find(prompt), std::string::npos);
}

struct KeyCase {
    std::string name;
    std::string keys;
};

class KeyPress : public Terminal, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPress, EndsTheWaitAndLeavesNothingBehind) {
    surveyUpToThePrompt();
    typeKeys(run, GetParam().keys);

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.signal, 0);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(end.leftUnread, "");
    // The key is not echoed; the program ends the prompt line, then the reporter speaks.
    EXPECT_EQ(shownAfterPrompt(), "\r\n\r\n[end status=0 signal=0 same=1 left=]\r\n");
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPress,
                         testing::Values(KeyCase{"letter", "x"}, KeyCase{"enter", "\r"}, KeyCase{"space", " "},
                                         KeyCase{"arrow_up", "\x1b[A"}, KeyCase{"arrow_in_application_mode", "\x1bOB"},
                                         KeyCase{"page_down", "\x1b[6~"}, KeyCase{"ctrl_arrow", "\x1b[1;5C"},
                                         KeyCase{"escape", "\x1b"}, KeyCase{"alt_letter", "\x1bx"},
                                         KeyCase{"accented_letter", "\xc3\xa9"}, KeyCase{"ctrl_d", "\x04"},
                                         KeyCase{"ctrl_z", "\x1a"}, KeyCase{"ctrl_s", "\x13"}),
                         [](const testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

TEST_F(Terminal, OnlyOneKeyIsTaken) {
    surveyUpToThePrompt();
    typeKeys(run, "ab");

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(end.leftUnread, "62");
}

struct SignalCase {
    std::string name;
    int signal;
    std::string keys; // typed to raise it, or empty to send it with kill
};

class SignalDuringWait : public Terminal, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalDuringWait, EndsTheProgramByThatSignalWithTheTerminalRestored) {
    surveyUpToThePrompt();
    const SignalCase& signal = GetParam();
    if (signal.keys.empty()) {
        kill(run.program, signal.signal);
    } else {
        typeKeys(run, signal.keys);
    }

    const Ending end = ending();
    EXPECT_EQ(end.signal, signal.signal);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(end.leftUnread, "");
    EXPECT_EQ(shownAfterPrompt().substr(0, 2), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringWait,
                         testing::Values(SignalCase{"ctrl_c", SIGINT, "\x03"},
                                         SignalCase{"ctrl_backslash", SIGQUIT, "\x1c"},
                                         SignalCase{"sigint", SIGINT, ""}, SignalCase{"sigterm", SIGTERM, ""},
                                         SignalCase{"sighup", SIGHUP, ""}, SignalCase{"sigquit", SIGQUIT, ""}),
                         [](const testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

} // namespace
