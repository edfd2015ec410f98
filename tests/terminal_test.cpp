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
        expectWaitingForAKey();
    }

    // Still waiting, just after the prompt: its single-key mode is on, and nothing has come after the prompt.
    void expectWaitingForAKey() {
        const termios waiting = terminalSettings(run);
        EXPECT_EQ(waiting.c_lflag & static_cast<tcflag_t>(ICANON | ECHO), 0U);
        EXPECT_EQ(run.screen.size(), run.seen) << testing::PrintToString(run.screen);
    }

    void expectOneKeyEndsTheWait() {
        typeKeys(run, "x");
        const Ending end = ending();
        EXPECT_EQ(end.status, 0);
        EXPECT_EQ(end.signal, 0);
        EXPECT_TRUE(end.sameSettings);
        EXPECT_EQ(end.leftUnread, "");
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

void PrintTo(const KeyCase& key, std::ostream* os) {
    *os << key.name;
}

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

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPress,
    testing::Values(KeyCase{"letter", "x"}, KeyCase{"enter", "\r"}, KeyCase{"space", " "},
                    KeyCase{"arrow_up", "\x1b[A"}, KeyCase{"arrow_in_application_mode", "\x1bOB"},
                    KeyCase{"page_down", "\x1b[6~"}, KeyCase{"ctrl_arrow", "\x1b[1;5C"}, KeyCase{"escape", "\x1b"},
                    KeyCase{"alt_letter", "\x1bx"}, KeyCase{"accented_letter", "\xc3\xa9"}, KeyCase{"ctrl_d", "\x04"},
                    KeyCase{"ctrl_z", "\x1a"}, KeyCase{"ctrl_s", "\x13"}, KeyCase{"shift_tab", "\x1b[Z"},
                    KeyCase{"linux_console_f1", "\x1b[[A"}, KeyCase{"linux_console_f5", "\x1b[[E"},
                    KeyCase{"modified_enter", "\x1b[27;5;13~"}, KeyCase{"mouse_click", "\x1b[<0;12;5M"},
                    KeyCase{"intermediate_byte", "\x1b[1 @"}, KeyCase{"alt_arrow", "\x1b\x1b[A"},
                    KeyCase{"alt_arrow_in_application_mode", "\x1b\x1bOA"}, KeyCase{"alt_f5", "\x1b\x1b[15~"},
                    KeyCase{"alt_linux_console_f2", "\x1b\x1b[[B"}, KeyCase{"alt_escape", "\x1b\x1b"},
                    KeyCase{"alt_accented_letter", "\x1b\xc3\xa9"}),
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

void PrintTo(const SignalCase& signal, std::ostream* os) {
    *os << signal.name;
}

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

// Stopped during the wait from elsewhere (kill -TSTP, or kill -STOP, which cannot be caught),
// then continued.
struct StopCase {
    std::string name;
    int signal;
    bool restoredAtStop;
};

void PrintTo(const StopCase& stop, std::ostream* os) {
    *os << stop.name;
}

class StopDuringWait : public Terminal, public testing::WithParamInterface<StopCase> {
protected:
    void stop() {
        surveyUpToThePrompt();
        kill(run.program, GetParam().signal);
        const std::string stopped = "[stopped signal=" + std::to_string(GetParam().signal) +
                                    " same=" + (GetParam().restoredAtStop ? "1" : "0") + "]\r\n";
        ASSERT_TRUE(waitForText(run, stopped)) << run.screen;
    }

    // The prompt is shown again, once, on a line of its own, and the wait goes on.
    void expectPromptAgain() {
        ASSERT_TRUE(waitForText(run, "fg\r\n")) << run.screen;
        const std::size_t afterCommand = run.seen;
        ASSERT_TRUE(waitForText(run, prompt)) << run.screen;
        const std::string shown = run.screen.substr(afterCommand, run.seen - afterCommand);
        EXPECT_TRUE(shown == prompt || shown == "\r\n" + prompt) << shown;
        expectWaitingForAKey();
    }
};

TEST_P(StopDuringWait, ContinuedInTheForegroundWaitsForOneKeyAgain) {
    stop();
    typeKeys(run, "fg\r");
    expectPromptAgain();
    expectOneKeyEndsTheWait();
}

TEST_P(StopDuringWait, ContinuedInTheBackgroundLeavesTheTerminalAlone) {
    stop();
    typeKeys(run, "bg\r");
    ASSERT_TRUE(waitForText(run, "bg\r\n[running in the background]\r\n")) << run.screen;
    EXPECT_EQ(run.screen.size(), run.seen);
    const termios meanwhile = terminalSettings(run);
    EXPECT_EQ(meanwhile.c_lflag & static_cast<tcflag_t>(ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));

    typeKeys(run, "fg\r");
    expectPromptAgain();
    expectOneKeyEndsTheWait();
}

INSTANTIATE_TEST_SUITE_P(Signals, StopDuringWait,
                         testing::Values(StopCase{"sigtstp", SIGTSTP, true}, StopCase{"sigstop", SIGSTOP, false}),
                         [](const testing::TestParamInfo<StopCase>& param) { return param.param.name; });

} // namespace
