// The survey at a real terminal: the closing wait, and the terminal left as it was found.

#include "survey_program.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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

    // A key's first byte, then the rest well inside the quiet time after which a lone Escape is
    // taken as the key, as over a slow link.
    void typeApart(const std::string& first, const std::string& rest) {
        typeKeys(run, first);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        typeKeys(run, rest);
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

// A key, and what is typed straight after it, at once, which must be left unread for the shell.
struct KeyCase {
    std::string name;
    std::string keys;
    std::string typedAhead = "ls";
};

void PrintTo(const KeyCase& key, std::ostream* os) {
    *os << key.name;
}

// The longest control sequence that is taken as one key: 32 bytes after ESC [, the final one included.
const std::string longestKey = "\x1b[" + std::string(31, '1') + "~";

class KeyPress : public Terminal, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPress, EndsTheWaitAndLeavesWhatIsTypedAfterIt) {
    surveyUpToThePrompt();
    typeKeys(run, GetParam().keys + GetParam().typedAhead);

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.signal, 0);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(end.leftUnread, inHex(GetParam().typedAhead));
    // The key is not echoed; the program ends the prompt line, then the reporter speaks.
    EXPECT_EQ(shownAfterPrompt(),
              "\r\n\r\n[end status=0 signal=0 same=1 left=" + inHex(GetParam().typedAhead) + "]\r\n");
}

// A lone Escape, or Alt with it, cannot be told from the start of a longer key until nothing
// follows for a moment, so nothing is typed straight after them here.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyPress,
    testing::Values(KeyCase{"letter", "x"}, KeyCase{"enter", "\r"}, KeyCase{"space", " "},
                    KeyCase{"arrow_up", "\x1b[A"}, KeyCase{"arrow_in_application_mode", "\x1bOB"},
                    KeyCase{"page_down", "\x1b[6~"}, KeyCase{"ctrl_arrow", "\x1b[1;5C"}, KeyCase{"escape", "\x1b", ""},
                    KeyCase{"alt_letter", "\x1bx"}, KeyCase{"accented_letter", "\xc3\xa9"},
                    KeyCase{"euro_sign", "\xe2\x82\xac"}, KeyCase{"emoji", "\xf0\x9f\x98\x80"},
                    KeyCase{"ctrl_d", "\x04"}, KeyCase{"ctrl_z", "\x1a"}, KeyCase{"ctrl_s", "\x13"},
                    KeyCase{"shift_tab", "\x1b[Z"}, KeyCase{"linux_console_f1", "\x1b[[A"},
                    KeyCase{"linux_console_f5", "\x1b[[E"}, KeyCase{"modified_enter", "\x1b[27;5;13~"},
                    KeyCase{"mouse_click", "\x1b[<0;12;5M"}, KeyCase{"mouse_report_far_out", "\x1b[<0;120;45M"},
                    KeyCase{"longest_control_sequence", longestKey}, KeyCase{"intermediate_byte", "\x1b[1 @"},
                    KeyCase{"rxvt_shift_insert", "\x1b[2$"}, KeyCase{"rxvt_shift_delete", "\x1b[3$"},
                    KeyCase{"rxvt_shift_f5", "\x1b[15$"}, KeyCase{"rxvt_ctrl_insert", "\x1b[2^"},
                    KeyCase{"rxvt_ctrl_shift_insert", "\x1b[2@"}, KeyCase{"alt_arrow", "\x1b\x1b[A"},
                    KeyCase{"alt_arrow_in_application_mode", "\x1b\x1bOA"}, KeyCase{"alt_f5", "\x1b\x1b[15~"},
                    KeyCase{"alt_linux_console_f2", "\x1b\x1b[[B"}, KeyCase{"alt_escape", "\x1b\x1b", ""},
                    KeyCase{"alt_accented_letter", "\x1b\xc3\xa9"}, KeyCase{"alt_euro_sign", "\x1b\xe2\x82\xac"}),
    [](const testing::TestParamInfo<KeyCase>& param) { return param.param.name; });

TEST_F(Terminal, AKeyWhoseBytesArriveApartIsStillOneKey) {
    surveyUpToThePrompt();
    typeApart("\x1b", "[Als");

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.leftUnread, inHex("ls"));
}

TEST_F(Terminal, ALoneEscapeEndsTheWaitWithinAMoment) {
    surveyUpToThePrompt();
    typeKeys(run, "\x1b");
    // So a key typed well after it is the shell's.
    ASSERT_TRUE(waitForText(run, "\r\n[end status=0 signal=0 same=1 left=]\r\n", std::chrono::milliseconds(1000)))
        << run.screen;
}

TEST_F(Terminal, AControlSequencePastTheBoundEndsTheKeyThere) {
    surveyUpToThePrompt();
    const std::string runaway = "\x1b[" + std::string(40, '1') + "~";
    typeKeys(run, runaway + "ls");

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.leftUnread, inHex(std::string(8, '1') + "~ls"));
}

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

TEST_F(Terminal, CtrlCInsideAKeyStillEndsTheProgramBySigint) {
    surveyUpToThePrompt();
    typeApart("\x1b", "\x03");

    const Ending end = ending();
    EXPECT_EQ(end.signal, SIGINT);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(shownAfterPrompt().substr(0, 2), "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringWait,
                         testing::Values(SignalCase{"ctrl_c", SIGINT, "\x03"},
                                         SignalCase{"ctrl_backslash", SIGQUIT, "\x1c"},
                                         SignalCase{"sigint", SIGINT, ""}, SignalCase{"sigterm", SIGTERM, ""},
                                         SignalCase{"sighup", SIGHUP, ""}, SignalCase{"sigquit", SIGQUIT, ""}),
                         [](const testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

TEST_F(Terminal, ContinuedWithoutAStopShowsThePromptAgainOnALineOfItsOwn) {
    surveyUpToThePrompt();
    kill(run.program, SIGCONT);
    ASSERT_TRUE(waitForText(run, prompt)) << run.screen;
    expectWaitingForAKey();
    expectOneKeyEndsTheWait();
    EXPECT_EQ(shownAfterPrompt(), "\r\n\r\n[end status=0 signal=0 same=1 left=]\r\n");
    const std::string tail = prompt + "\r\n" + prompt + shownAfterPrompt();
    EXPECT_EQ(run.screen.substr(run.screen.size() - tail.size()), tail);
}

// Stopped during the wait from elsewhere (kill -TSTP, or kill -STOP, which cannot be caught),
// then continued. At SIGTSTP the program ends the prompt line itself; SIGSTOP gives it no chance.
struct StopCase {
    std::string name;
    int signal;
    std::string atStop; // what the terminal shows from the prompt to the reporter's command
};

void PrintTo(const StopCase& stop, std::ostream* os) {
    *os << stop.name;
}

const std::string afterTheKey = "\r\n\r\n[end status=0 signal=0 same=1 left=]\r\n";

class StopDuringWait : public Terminal, public testing::WithParamInterface<StopCase> {
protected:
    void stop() {
        surveyUpToThePrompt();
        promptAt = run.seen - prompt.size();
        kill(run.program, GetParam().signal);
        ASSERT_TRUE(waitForText(run, "[stopped signal=" + std::to_string(GetParam().signal))) << run.screen;
        ASSERT_TRUE(waitForText(run, "]\r\n")) << run.screen;
    }

    // Goes on from bg: the program may run on in the background, or stop again as soon as it
    // would touch the terminal; either way it leaves the terminal alone.
    void toTheBackground() {
        typeKeys(run, "bg\r");
        ASSERT_TRUE(waitForText(run, "bg\r\n")) << run.screen;
        ASSERT_TRUE(waitForText(run, "]\r\n")) << run.screen;
        const std::string said = run.screen.substr(backgroundAt(), run.seen - backgroundAt());
        EXPECT_TRUE(said == "[running in the background]\r\n" || said == "\r\n[stopped signal=22 same=1]\r\n") << said;
        EXPECT_EQ(run.screen.size(), run.seen);
        const termios meanwhile = terminalSettings(run);
        EXPECT_EQ(meanwhile.c_lflag & static_cast<tcflag_t>(ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    }

    [[nodiscard]] std::size_t backgroundAt() const { return run.screen.find("bg\r\n", promptAt) + 4; }

    // The prompt is shown again, once, straight after the command, and one key ends the wait.
    void expectPromptAgainAfter(const std::string& command) {
        ASSERT_TRUE(waitForText(run, command + "\r\n" + prompt)) << run.screen;
        expectWaitingForAKey();
        expectOneKeyEndsTheWait();
        EXPECT_EQ(shownAfterPrompt(), afterTheKey);
    }

    std::size_t promptAt = 0;
};

TEST_P(StopDuringWait, ContinuedInTheForegroundWaitsForOneKeyAgain) {
    stop();
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg");
    EXPECT_EQ(run.screen.substr(promptAt), GetParam().atStop + "fg\r\n" + prompt + afterTheKey);
}

TEST_P(StopDuringWait, ContinuedInTheBackgroundLeavesTheTerminalAloneUntilFg) {
    stop();
    toTheBackground();
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg");
    const std::string background = run.screen.substr(backgroundAt(), run.screen.rfind("fg\r\n") - backgroundAt());
    EXPECT_EQ(run.screen.substr(promptAt), GetParam().atStop + "bg\r\n" + background + "fg\r\n" + prompt + afterTheKey);
}

TEST_P(StopDuringWait, EndedInTheBackgroundWritesNothing) {
    stop();
    toTheBackground();
    // As a shell's kill does, a stopped job is continued to take the signal.
    kill(run.program, SIGTERM);
    kill(run.program, SIGCONT);
    typeKeys(run, "wait\r");
    const Ending end = ending();
    EXPECT_EQ(end.signal, SIGTERM);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(run.screen.substr(run.screen.find("wait\r\n", promptAt)),
              "wait\r\n\r\n[end status=-1 signal=15 same=1 left=]\r\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopDuringWait,
                         testing::Values(StopCase{"sigtstp", SIGTSTP,
                                                  prompt + "\r\n\r\n[stopped signal=20 same=1]\r\n"},
                                         StopCase{"sigstop", SIGSTOP, prompt + "\r\n[stopped signal=19 same=0]\r\n"}),
                         [](const testing::TestParamInfo<StopCase>& param) { return param.param.name; });

// Standard output is a file that fills up while standard input is the terminal: the run ends at
// the first write that fails, with that write's reason, and does not wait for a key first.
struct FullOutputCase {
    std::string name;
    std::string fits; // what fits in the file
    bool keyNeeded;   // whether the write that fails comes only after the key
};

void PrintTo(const FullOutputCase& full, std::ostream* os) {
    *os << full.name;
}

std::string surveyOutput() {
    std::string output;
    for (const std::string& region : surveyRegions) {
        output += question(region);
    }
    return output + report("South", "1");
}

class FullOutputAtTerminal : public testing::TestWithParam<FullOutputCase> {
protected:
    void TearDown() override {
        closeTerminal(run);
        std::remove(path.c_str());
    }

    [[nodiscard]] std::string fileText() const {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void answerTheSurvey() {
        run = startInTerminal(surveyCommand(), TerminalOutput{path, GetParam().fits.size()});
        ASSERT_GT(run.program, 0) << run.screen;
        typeKeys(run, "3\r1\r4\r1\r5\r");
    }

    // The prompt is in the file once the program waits for the key.
    void pressAKeyAtThePrompt() {
        ASSERT_TRUE(waitForFile(GetParam().fits)) << fileText();
        typeKeys(run, "x");
    }

    // Watches what the program has written to the file, for at most ten seconds.
    [[nodiscard]] bool waitForFile(const std::string& text) const {
        for (int i = 0; i < 1000; ++i) {
            if (fileText() == text) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TerminalRun run;
    std::string path = testing::TempDir() + "accident-survey-full-output-" + std::to_string(getpid());
};

TEST_P(FullOutputAtTerminal, EndsTheRunAtOnceWithTheReasonOfThatWrite) {
    answerTheSurvey();
    if (GetParam().keyNeeded) {
        pressAKeyAtThePrompt();
    }
    Ending end;
    ASSERT_TRUE(waitForEnding(run, end)) << run.screen;
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_NE(run.screen.find("accident-survey: could not write to standard output: File too large\r\n"),
              std::string::npos)
        << run.screen;
    EXPECT_EQ(fileText(), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(Writes, FullOutputAtTerminal,
                         testing::Values(FullOutputCase{"at_the_prompt", surveyOutput(), false},
                                         FullOutputCase{"at_the_end_of_the_prompt_line", surveyOutput() + keyPrompt,
                                                        true}),
                         [](const testing::TestParamInfo<FullOutputCase>& param) { return param.param.name; });

} // namespace
