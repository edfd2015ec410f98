// The survey at a real terminal: the closing wait, and the terminal left as it was found.

#include "key_cases.h"
#include "survey_program.h"
#include "terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <link.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

const std::string& prompt = keyPrompt;

// What the terminal shows after the prompt when one key has ended the wait.
std::string afterTheKey(const std::string& leftUnread = "") {
    return atTerminal("\n" + endLine(0, 0, true, leftUnread));
}

std::string stoppedAtTerminal(int signal, bool sameSettings) {
    return atTerminal(stopLine(signal, sameSettings));
}

// The program at a terminal of its own, started as startWith says: a fixture sets that in its
// constructor, a table's fixture from the case in its SetUp, before the program starts.
class Terminal : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start(surveyCommand(), startWith)); }
    void TearDown() override { closeTerminal(run); }

    void start(const std::vector<std::string>& command, const TerminalOptions& options) {
        run = startInTerminal(command, options);
        ASSERT_GT(run.program, 0) << run.screen;
    }

    // The question comes next, exactly; the answer is typed, and echoed where the terminal echoes.
    void answer(const std::string& region, const std::string& count) {
        ASSERT_TRUE(showsNext(run, question(region)));
        const bool echoes = (terminalSettings(run).c_lflag & static_cast<tcflag_t>(ECHO)) != 0;
        typeKeys(run, count + "\r");
        ASSERT_TRUE(showsNext(run, echoes ? count + "\r\n" : ""));
    }

    void answerUpToTheLastQuestion() {
        for (std::size_t i = 0; i + 1 < surveyRegions.size(); ++i) {
            ASSERT_NO_FATAL_FAILURE(answer(surveyRegions[i], "7"));
        }
        ASSERT_TRUE(showsNext(run, question(surveyRegions.back())));
    }

    // Answers all five questions, South lowest, and reads the report and the prompt that follows.
    void surveyUpToThePrompt() {
        const std::vector<std::string> counts = {"3", "1", "4", "1", "5"};
        for (std::size_t i = 0; i < surveyRegions.size(); ++i) {
            ASSERT_NO_FATAL_FAILURE(answer(surveyRegions[i], counts[i]));
        }
        ASSERT_TRUE(showsNext(run, atTerminal(report("South", "1")) + prompt));
        promptAt = run.seen - prompt.size();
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

    // The prompt is shown again, once, straight after what the terminal showed last, and one key
    // ends the wait.
    void expectPromptAgainAfter(const std::string& shownLast) {
        ASSERT_TRUE(waitForText(run, shownLast + prompt)) << testing::PrintToString(run.screen);
        expectWaitingForAKey();
        expectOneKeyEndsTheWait();
        EXPECT_EQ(shownAfterPrompt(), afterTheKey());
    }

    void expectEndedBy(int signal) {
        const Ending end = ending();
        EXPECT_EQ(end.signal, signal);
        EXPECT_TRUE(end.sameSettings);
        EXPECT_EQ(end.leftUnread, "");
    }

    Ending ending() {
        Ending result;
        EXPECT_TRUE(waitForEnding(run, result)) << run.screen;
        return result;
    }

    void waitForStop(int signal) {
        ASSERT_TRUE(waitForText(run, "[stopped signal=" + std::to_string(signal))) << run.screen;
        ASSERT_TRUE(waitForText(run, "]\r\n")) << run.screen;
    }

    // A key's first bytes, then the rest, gap later, as over a slow link; with no gap, at once, in
    // one write.
    void typeApart(const std::string& first, const std::string& rest, milliseconds gap = milliseconds(20)) {
        if (gap.count() == 0) {
            typeKeys(run, first + rest);
            return;
        }
        typeKeys(run, first);
        std::this_thread::sleep_for(gap);
        typeKeys(run, rest);
    }

    [[nodiscard]] std::string shownAfterPrompt() const {
        return run.screen.substr(run.screen.rfind(prompt) + prompt.size());
    }

    [[nodiscard]] std::string shownSincePrompt() const { return run.screen.substr(promptAt); }

    TerminalOptions startWith;
    TerminalRun run;
    std::size_t promptAt = 0; // where the first prompt stands on the screen
};

// The survey is answered and the program waits at its prompt when the test begins.
class AtThePrompt : public Terminal {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Terminal::SetUp());
        ASSERT_NO_FATAL_FAILURE(surveyUpToThePrompt());
    }
};

// The cases of a table each have a name, which gtest shows for a case and gives its test.
template <typename Case, typename = decltype(Case::name)>
std::ostream& operator<<(std::ostream& os, const Case& named) {
    return os << named.name;
}

const auto byName = [](const auto& info) { return info.param.name; };

// A table's case, with the program started as the case says and the survey answered.
template <typename Case> class AtThePromptAsStarted : public AtThePrompt, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        startWith = this->GetParam().start;
        AtThePrompt::SetUp();
    }
};

TEST_F(Terminal, RefusedAnswersStandOnLinesOfTheirOwnAndEndOfInputStopsTheSurvey) {
    ASSERT_NO_FATAL_FAILURE(answer("North", "abc"));
    ASSERT_TRUE(showsNext(run, atTerminal(notANumber)));
    ASSERT_NO_FATAL_FAILURE(answer("North", "-3"));
    ASSERT_TRUE(showsNext(run, atTerminal(negativeNumber)));
    ASSERT_NO_FATAL_FAILURE(answer("North", "2"));
    ASSERT_TRUE(showsNext(run, question("South")));
    typeKeys(run, "\x04"); // Ctrl-D: end of input

    ASSERT_TRUE(showsNext(run, atTerminal("\n" + inputEnded)));
    const Ending end = ending();
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(run.screen.find(prompt), std::string::npos);
}

// The terminal's input is not flushed when the wait begins.
TEST_F(Terminal, AKeyTypedTogetherWithTheLastAnswerEndsTheWait) {
    ASSERT_NO_FATAL_FAILURE(answerUpToTheLastQuestion());
    typeKeys(run, "2\rxls");

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(end.leftUnread, inHex("ls"));
}

using KeyPress = AtThePromptAsStarted<KeyCase>;

// What follows the key is left for the shell. Typed after the wait had ended, the reporter may or
// may not have looked by then, but the program has taken none of it.
testing::AssertionResult leftForTheShell(const Ending& end, const KeyCase& key) {
    const bool left =
        end.leftUnread == inHex(key.left) || (key.gap > quietTime && end.leftUnread == inHex(key.typedAhead));
    return left ? testing::AssertionSuccess()
                : testing::AssertionFailure() << "left " << end.leftUnread << ", not " << inHex(key.left);
}

TEST_P(KeyPress, EndsTheWaitAndLeavesWhatIsTypedAfterIt) {
    const KeyCase& key = GetParam();
    typeApart(key.keys, key.typedAhead, key.gap);

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.signal, 0);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_TRUE(leftForTheShell(end, key));
    if (key.gap <= quietTime) {
        // The key is not echoed; the program ends the prompt line, then the reporter speaks.
        EXPECT_EQ(shownAfterPrompt(), afterTheKey(key.left));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPress, testing::ValuesIn(keyCases()), byName);
INSTANTIATE_TEST_SUITE_P(CharacterSets, KeyPress, testing::ValuesIn(characterSetCases()), byName);

TEST_F(AtThePrompt, ALoneEscapeEndsTheWaitWithinAMoment) {
    typeKeys(run, "\x1b");
    // So a key typed well after it is the shell's.
    ASSERT_TRUE(waitForText(run, afterTheKey(), milliseconds(1000))) << run.screen;
}

// The program run by a bash script, as "$@" in it, in the place of a shell's command line.
std::vector<std::string> inAScript(const std::string& script) {
    std::vector<std::string> command = {"bash", "-c", script, "bash"};
    command.insert(command.end(), surveyCommand().begin(), surveyCommand().end());
    return command;
}

// A key typed more than the quiet time after a lone Escape is not the program's: the shell's next
// command, which reads one byte and shows it, gets it.
TEST_F(Terminal, AKeyTypedOverTheQuietTimeAfterEscapeIsTheNextCommands) {
    closeTerminal(run);
    ASSERT_NO_FATAL_FAILURE(start(inAScript(R"("$@"; head -c 1)"), {}));
    ASSERT_NO_FATAL_FAILURE(surveyUpToThePrompt());
    typeApart("\x1b", "z\r", milliseconds(120));

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_NE(shownAfterPrompt().find('z'), std::string::npos) << testing::PrintToString(shownAfterPrompt());
}

struct SignalCase {
    std::string name;
    int signal;
    std::string keys; // typed to raise it, or empty to send it with kill
};

class SignalDuringWait : public AtThePrompt, public testing::WithParamInterface<SignalCase> {};

TEST_P(SignalDuringWait, EndsTheProgramByThatSignalWithTheTerminalRestored) {
    const SignalCase& signal = GetParam();
#ifdef ACCIDENT_SURVEY_PROGRAM_SANITIZED
    if (signal.signal == SIGSEGV || signal.signal == SIGBUS || signal.signal == SIGFPE) {
        GTEST_SKIP() << "the sanitizers' own handlers take this signal and end the program their way";
    }
#endif
    if (signal.keys.empty()) {
        kill(run.program, signal.signal);
    } else {
        typeKeys(run, signal.keys);
    }

    expectEndedBy(signal.signal);
    EXPECT_EQ(shownAfterPrompt().substr(0, 2), "\r\n");
}

// Every signal that ends a program by default, sent by a key or from elsewhere.
INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringWait,
                         testing::Values(SignalCase{"ctrl_c", SIGINT, "\x03"},
                                         SignalCase{"ctrl_backslash", SIGQUIT, "\x1c"},
                                         SignalCase{"sighup", SIGHUP, ""}, SignalCase{"sigint", SIGINT, ""},
                                         SignalCase{"sigquit", SIGQUIT, ""}, SignalCase{"sigill", SIGILL, ""},
                                         SignalCase{"sigtrap", SIGTRAP, ""}, SignalCase{"sigabrt", SIGABRT, ""},
                                         SignalCase{"sigbus", SIGBUS, ""}, SignalCase{"sigfpe", SIGFPE, ""},
                                         SignalCase{"sigusr1", SIGUSR1, ""}, SignalCase{"sigsegv", SIGSEGV, ""},
                                         SignalCase{"sigusr2", SIGUSR2, ""}, SignalCase{"sigpipe", SIGPIPE, ""},
                                         SignalCase{"sigalrm", SIGALRM, ""}, SignalCase{"sigterm", SIGTERM, ""},
                                         SignalCase{"sigstkflt", SIGSTKFLT, ""}, SignalCase{"sigxcpu", SIGXCPU, ""},
                                         SignalCase{"sigxfsz", SIGXFSZ, ""}, SignalCase{"sigvtalrm", SIGVTALRM, ""},
                                         SignalCase{"sigprof", SIGPROF, ""}, SignalCase{"sigpoll", SIGPOLL, ""},
                                         SignalCase{"sigpwr", SIGPWR, ""}, SignalCase{"sigsys", SIGSYS, ""},
                                         SignalCase{"sigrtmin", SIGRTMIN, ""}, SignalCase{"sigrtmax", SIGRTMAX, ""}),
                         byName);

TEST_F(AtThePrompt, CtrlCInsideAKeyStillEndsTheProgramBySigint) {
    typeApart("\x1b", "\x03");

    expectEndedBy(SIGINT);
    EXPECT_EQ(shownAfterPrompt().substr(0, 2), "\r\n");
}

TEST_F(AtThePrompt, EveryCopyOfABurstOfEndingSignalsFindsTheTerminalRestored) {
    for (int i = 0; i < 20; ++i) {
        kill(run.program, SIGINT);
    }

    expectEndedBy(SIGINT);
    EXPECT_EQ(shownAfterPrompt().substr(0, 2), "\r\n");
}

// Signals that come while the program shows its prompt again after a SIGCONT, in single-key mode,
// with the terminal's output held back meanwhile, so that they are there together when the wait
// lets signals in. Real-time signals queue: of two copies, the second comes after the wait has
// taken the first and before it has looked. The highest real-time signal is the last that the
// wait catches. A stop that comes with an ending signal is not carried out.
struct HeldBackCase {
    std::string name;
    std::vector<int> signals;
    int endsBy;
};

class SignalsWhileThePromptShowsAgain : public AtThePrompt, public testing::WithParamInterface<HeldBackCase> {};

TEST_P(SignalsWhileThePromptShowsAgain, EndTheProgramAfterThePrompt) {
    holdOutput(run, true);
    kill(run.program, SIGCONT);
    ASSERT_TRUE(waitUntilInSystemCall(run.program, SYS_write));
    for (const int signal : GetParam().signals) {
        kill(run.program, signal);
    }
    holdOutput(run, false);

    const int signal = GetParam().endsBy;
    expectEndedBy(signal);
    EXPECT_EQ(shownSincePrompt(), prompt + "\r\n" + prompt + atTerminal("\n" + endLine(-1, signal, true, "")));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalsWhileThePromptShowsAgain,
    testing::Values(HeldBackCase{"second_copy_of_an_ending_signal", {SIGRTMIN, SIGRTMIN}, SIGRTMIN},
                    HeldBackCase{"highest_real_time_signal", {SIGRTMAX}, SIGRTMAX},
                    HeldBackCase{"stop_and_an_ending_signal", {SIGTSTP, SIGHUP}, SIGHUP}),
    byName);

TEST_F(AtThePrompt, ContinuedWithoutAStopShowsThePromptAgainOnALineOfItsOwn) {
    kill(run.program, SIGCONT);
    ASSERT_TRUE(waitForText(run, prompt)) << run.screen;
    expectWaitingForAKey();
    expectOneKeyEndsTheWait();
    EXPECT_EQ(shownSincePrompt(), prompt + "\r\n" + prompt + afterTheKey());
}

TEST_F(AtThePrompt, ABurstOfStopsStopsItOnceWithTheTerminalPutBack) {
    kill(run.program, SIGTSTP);
    kill(run.program, SIGTSTP);
    ASSERT_NO_FATAL_FAILURE(waitForStop(SIGTSTP));
    typeKeys(run, "fg\r");

    expectPromptAgainAfter("fg\r\n");
    EXPECT_EQ(shownSincePrompt(),
              prompt + "\r\n" + stoppedAtTerminal(SIGTSTP, true) + "fg\r\n" + prompt + afterTheKey());
}

// A SIGCONT that comes before a stop (SIGTSTP, SIGTTIN or SIGTTOU) is carried out cancels it.
struct StopSignalCase {
    std::string name;
    int signal;
};

std::vector<StopSignalCase> stopSignalCases() {
    return {{"sigtstp", SIGTSTP}, {"sigttin", SIGTTIN}, {"sigttou", SIGTTOU}};
}

class SigcontBehindAStop : public AtThePrompt, public testing::WithParamInterface<StopSignalCase> {};

// The terminal's output held back while the program ends the prompt line for the stop, so that
// a SIGCONT comes after the stop was asked for and before it is carried out.
TEST_P(SigcontBehindAStop, OvertakingItCancelsIt) {
    holdOutput(run, true);
    kill(run.program, GetParam().signal);
    ASSERT_TRUE(waitUntilInSystemCall(run.program, SYS_write));
    kill(run.program, SIGCONT);
    holdOutput(run, false);

    expectPromptAgainAfter("\r\n");
    EXPECT_EQ(shownSincePrompt(), prompt + "\r\n" + prompt + afterTheKey());
}

// A SIGCONT close behind the stop, at whatever moment of the stop's handling it comes: before the
// wait wakes, before it looks, while it puts the terminal back (its output is held meanwhile, so
// that the stop cannot be carried out before the SIGCONT comes), cancels the stop, and the prompt
// is shown again. A cancelled stop leaves the stops' actions and mask as they were, so a stop that
// comes after them all still stops the program. The look and the last moment before the stop are
// each held for, so that a SIGCONT comes there in every run, in SigcontWhileHeldAtTheStop.
TEST_P(SigcontBehindAStop, CloseBehindItCancelsItWheneverItComes) {
    const int stop = GetParam().signal;
    // Every delay from 0 to 0.1 ms in steps of 0.1 µs: the moments at which a SIGCONT finds the
    // stop pending and not yet looked at last only a few microseconds.
    for (int delay = 0; delay < 1000; ++delay) {
        holdOutput(run, true);
        kill(run.program, stop);
        for (const auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < std::chrono::nanoseconds(100 * delay);) {
        }
        kill(run.program, SIGCONT);
        holdOutput(run, false);
        ASSERT_TRUE(waitForText(run, "\r\n" + prompt, milliseconds(2000)))
            << "with the SIGCONT " << delay / 10.0
            << " µs after the stop: " << testing::PrintToString(shownSincePrompt());
    }
    expectWaitingForAKey();
    kill(run.program, stop);
    ASSERT_TRUE(showsNext(run, "\r\n" + stoppedAtTerminal(stop, true)));
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg\r\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, SigcontBehindAStop, testing::ValuesIn(stopSignalCases()), byName);

// The SIGCONT comes at a set moment of the stop's handling: a library preloaded into the program
// (see hold_at_the_stop.cpp) holds it there until the SIGCONT is sent, either at its first look at
// the pending stop or at the last moment before it would stop. Either way the SIGCONT cancels the
// stop, as the system cancels every stop still pending when it sends a SIGCONT, and the prompt is
// shown again; a stop that the program took and then raised itself would overtake the SIGCONT. So
// too where no descriptor is left to watch the stops with, and the wait looks for them itself.
struct HeldStopCase {
    std::string name;
    int signal;
    std::string holdAt; // "look", or "" for the last moment
    bool spareDescriptor;
};

std::vector<HeldStopCase> heldStopCases() {
    std::vector<HeldStopCase> cases;
    for (const StopSignalCase& stop : stopSignalCases()) {
        for (const bool spare : {true, false}) {
            const std::string descriptors = spare ? "" : "_with_no_spare_descriptor";
            cases.push_back({stop.name + "_at_the_look" + descriptors, stop.signal, "look", spare});
            cases.push_back({stop.name + "_at_the_last_moment" + descriptors, stop.signal, "", spare});
        }
    }
    return cases;
}

class SigcontWhileHeldAtTheStop : public AtThePrompt, public testing::WithParamInterface<HeldStopCase> {
protected:
    SigcontWhileHeldAtTheStop()
        : folder(std::filesystem::temp_directory_path() / ("accident-survey-hold-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder);
    }
    void SetUp() override {
#ifdef ACCIDENT_SURVEY_PROGRAM_SANITIZED
        GTEST_SKIP() << "a sanitized program cannot have a library preloaded before its sanitizers' own";
#endif
        const HeldStopCase& held = GetParam();
        std::string preload = ACCIDENT_SURVEY_HOLD_AT_THE_STOP;
        if (!held.spareDescriptor) {
            preload += " " ACCIDENT_SURVEY_NO_SPARE_DESCRIPTOR;
        }
        startWith.environment = {"LD_PRELOAD=" + preload, "ACCIDENT_SURVEY_HOLD=" + folder.string(),
                                 "ACCIDENT_SURVEY_HOLD_AT=" + held.holdAt};
        AtThePrompt::SetUp();
    }

    void TearDown() override {
        AtThePrompt::TearDown();
        std::filesystem::remove_all(folder);
    }

    [[nodiscard]] bool heldAtTheStop() const {
        for (int i = 0; i < 1000; ++i) {
            if (std::filesystem::exists(folder / "reached")) {
                return true;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        return false;
    }

    std::filesystem::path folder;
};

TEST_P(SigcontWhileHeldAtTheStop, CancelsTheStop) {
    kill(run.program, GetParam().signal);
    ASSERT_TRUE(heldAtTheStop()) << "the program never came to the moment: " << testing::PrintToString(run.screen);
    kill(run.program, SIGCONT);
    std::ofstream(folder / "go").put('\n');

    ASSERT_TRUE(showsNext(run, "\r\n" + prompt, milliseconds(2000)));
    expectWaitingForAKey();
    expectOneKeyEndsTheWait();
}

INSTANTIATE_TEST_SUITE_P(Signals, SigcontWhileHeldAtTheStop, testing::ValuesIn(heldStopCases()), byName);

// One of a file's structures, as it stands at offset.
template <typename Structure> bool readAt(std::ifstream& file, std::streamoff offset, Structure& structure) {
    file.seekg(offset);
    // NOLINTNEXTLINE(*-reinterpret-cast): a file's bytes
    return static_cast<bool>(file.read(reinterpret_cast<char*>(&structure), sizeof structure));
}

// Whether the program is linked statically: an ELF file of this system's class that names no
// loader (no PT_INTERP header).
bool linkedStatically(const std::string& program) {
    std::ifstream file(program, std::ios::binary);
    ElfW(Ehdr) header{};
    if (!readAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) entry{};
        if (!readAt(file, static_cast<std::streamoff>(header.e_phoff + i * header.e_phentsize), entry) ||
            entry.p_type == PT_INTERP) {
            return false;
        }
    }
    return true;
}

// Where no descriptor is left to open, the one that watches the stops among them, the wait still
// ends by a key, and a stop still stops it at once, the terminal put back first. A program linked
// statically (a download) is started under ulimit -n 3; one that is not could not load its
// libraries so, and the preloaded library lowers its limit once they are loaded.
class WithNoSpareDescriptor : public AtThePrompt {
protected:
    void SetUp() override {
        if (linkedStatically(surveyCommand().front())) {
            startWith.descriptorLimit = 3;
        } else {
#ifdef ACCIDENT_SURVEY_PROGRAM_SANITIZED
            GTEST_SKIP() << "a sanitized program cannot have a library preloaded before its sanitizers' own";
#endif
            startWith.environment = {"LD_PRELOAD=" ACCIDENT_SURVEY_NO_SPARE_DESCRIPTOR};
        }
        AtThePrompt::SetUp();
    }
};

TEST_F(WithNoSpareDescriptor, AKeyEndsTheWait) {
    expectOneKeyEndsTheWait();
    EXPECT_EQ(shownAfterPrompt(), afterTheKey());
}

// By kill, then by Ctrl+Z at the prompt shown again.
TEST_F(WithNoSpareDescriptor, AStopStopsItAtOnceWithTheTerminalPutBack) {
    kill(run.program, SIGTSTP);
    ASSERT_TRUE(showsNext(run, "\r\n" + stoppedAtTerminal(SIGTSTP, true), milliseconds(2000)));
    typeKeys(run, "fg\r");
    ASSERT_TRUE(showsNext(run, "fg\r\n" + prompt));
    typeKeys(run, "\x1a");
    ASSERT_TRUE(showsNext(run, "\r\n" + stoppedAtTerminal(SIGTSTP, true), milliseconds(2000)));
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg\r\n");
}

// A stop that comes once the key is read, while the program ends the prompt line (its output held
// back meanwhile), is dropped with the wait: the program ends at once, with status 0.
TEST_F(AtThePrompt, AStopAfterTheKeyIsDropped) {
    holdOutput(run, true);
    typeKeys(run, "x");
    ASSERT_TRUE(waitUntilInSystemCall(run.program, SYS_write));
    kill(run.program, SIGTSTP);
    holdOutput(run, false);

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(shownAfterPrompt(), afterTheKey());
}

// Brought back by fg, the program shows the prompt again with the stop signals blocked outside
// the wait's look: a stop that comes while it writes the prompt (its output held back meanwhile)
// neither breaks the write nor is lost, and stops the program after the prompt. The terminal
// shows the fg that it echoed meanwhile before the prompt or after it.
TEST_F(AtThePrompt, AStopWhileThePromptShowsAgainStopsItAfterThePrompt) {
    kill(run.program, SIGTSTP);
    ASSERT_NO_FATAL_FAILURE(waitForStop(SIGTSTP));
    const std::size_t firstStop = run.seen;
    holdOutput(run, true);
    typeKeys(run, "fg\r");
    ASSERT_TRUE(waitUntilInSystemCall(run.program, SYS_write));
    kill(run.program, SIGTSTP);
    holdOutput(run, false);

    const std::string stopped = stoppedAtTerminal(SIGTSTP, true);
    ASSERT_TRUE(waitForText(run, stopped)) << testing::PrintToString(run.screen.substr(firstStop));
    const std::string shown = run.screen.substr(firstStop);
    EXPECT_TRUE(shown == "fg\r\n" + prompt + "\r\n" + stopped || shown == prompt + "fg\r\n" + "\r\n" + stopped)
        << testing::PrintToString(shown);
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg\r\n");
}

// Two stops that the wait finds at one look stop the program by the first of its table, SIGTSTP,
// as the system would deliver them, so the shell says "Stopped", not "Stopped (tty input)".
TEST_F(AtThePrompt, TwoStopsAtOneLookStopItBySigtstp) {
    holdOutput(run, true);
    kill(run.program, SIGCONT);
    ASSERT_TRUE(waitUntilInSystemCall(run.program, SYS_write));
    kill(run.program, SIGTTIN);
    kill(run.program, SIGTSTP);
    holdOutput(run, false);

    ASSERT_TRUE(showsNext(run, "\r\n" + prompt + "\r\n" + stoppedAtTerminal(SIGTSTP, true)));
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg\r\n");
}

// In a process group that no shell can continue the system discards a stop, and the wait goes on.
class InAnOrphanedProcessGroup : public AtThePrompt {
protected:
    InAnOrphanedProcessGroup() { startWith.orphaned = true; }
};

TEST_F(InAnOrphanedProcessGroup, AStopDoesNotStopTheWait) {
    kill(run.program, SIGTSTP);

    expectPromptAgainAfter("\r\n");
    EXPECT_EQ(shownSincePrompt(), prompt + "\r\n" + prompt + afterTheKey());
}

// As a shell does when another job comes to the foreground (see TerminalOptions::orphaned).
void giveTheTerminalToAnotherJob(const TerminalRun& run) {
    kill(run.reporter, SIGUSR2);
    for (int i = 0; i < 1000 && tcgetpgrp(run.master) == run.reporter; ++i) {
        std::this_thread::sleep_for(milliseconds(10));
    }
}

// A key typed once another job has the terminal is that job's: the wait, which cannot read it from
// the background, does not take it for its own, and waits on for a signal.
TEST_F(InAnOrphanedProcessGroup, AKeyForTheJobThatHasTheTerminalDoesNotEndTheWait) {
    giveTheTerminalToAnotherJob(run);
    ASSERT_NE(tcgetpgrp(run.master), run.reporter);
    typeKeys(run, "x");
    EXPECT_FALSE(waitForText(run, "[end", milliseconds(300))) << testing::PrintToString(shownSincePrompt());
    ASSERT_TRUE(waitUntilInSystemCall(run.program, SYS_pselect6));
    EXPECT_EQ(processState(run.program), 'S');
    kill(run.program, SIGTERM);
    const Ending end = ending();
    EXPECT_EQ(end.signal, SIGTERM);
}

// Continued once another job has the terminal, it cannot stop itself there: it waits for a signal
// without using the processor, writing to the terminal or changing its settings.
TEST_F(InAnOrphanedProcessGroup, ContinuedInTheBackgroundItWaitsWithoutSpinning) {
    giveTheTerminalToAnotherJob(run);
    ASSERT_NE(tcgetpgrp(run.master), run.reporter);
    const termios before = terminalSettings(run);
    kill(run.program, SIGCONT);
    ASSERT_TRUE(waitUntilInSystemCall(run.program, SYS_pselect6));

    const long used = processorTime(run.program);
    EXPECT_FALSE(waitForText(run, "\n", milliseconds(300))) << testing::PrintToString(shownSincePrompt());
    EXPECT_LE(processorTime(run.program) - used, 5);
    EXPECT_EQ(processState(run.program), 'S');
    const termios after = terminalSettings(run);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

// A program started with a signal ignored (as a script's & starts it with SIGINT and SIGQUIT
// ignored) or blocked leaves it so: the signal's key is then a key like any other, and the signal
// from elsewhere changes nothing.
struct SetAsideCase {
    std::string name;
    int signal;
    std::string keys; // the signal's key, or empty to send it with kill
    TerminalOptions start;
};

SetAsideCase ignored(const std::string& name, int signal, const std::string& keys = "") {
    SetAsideCase setAside{name, signal, keys, {}};
    setAside.start.ignoredSignals.push_back(signal);
    return setAside;
}

SetAsideCase blocked(const std::string& name, int signal, const std::string& keys = "") {
    SetAsideCase setAside{name, signal, keys, {}};
    setAside.start.blockedSignals.push_back(signal);
    return setAside;
}

using SignalSetAside = AtThePromptAsStarted<SetAsideCase>;

TEST_P(SignalSetAside, StaysSetAsideAndTheWaitEndsByAKey) {
    if (GetParam().keys.empty()) {
        kill(run.program, GetParam().signal);
        std::this_thread::sleep_for(milliseconds(50));
        expectWaitingForAKey();
        typeKeys(run, "xls");
    } else {
        typeKeys(run, GetParam().keys + "ls");
    }

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(end.signal, 0);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(end.leftUnread, inHex("ls"));
}

// Set aside still once a SIGCONT has the prompt shown again: the signal, sent while the program
// writes the prompt (its output held back meanwhile), neither breaks the write nor ends or stops
// the program.
TEST_P(SignalSetAside, StaysSetAsideThroughASigcont) {
    holdOutput(run, true);
    kill(run.program, SIGCONT);
    ASSERT_TRUE(waitUntilInSystemCall(run.program, SYS_write));
    kill(run.program, GetParam().signal);
    holdOutput(run, false);

    expectPromptAgainAfter("\r\n");
    EXPECT_EQ(shownSincePrompt(), prompt + "\r\n" + prompt + afterTheKey());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalSetAside,
                         testing::Values(ignored("ctrl_c_with_sigint_ignored", SIGINT, "\x03"),
                                         ignored("ctrl_backslash_with_sigquit_ignored", SIGQUIT, "\x1c"),
                                         ignored("ctrl_z_with_sigtstp_ignored", SIGTSTP, "\x1a"),
                                         blocked("ctrl_z_with_sigtstp_blocked", SIGTSTP, "\x1a"),
                                         blocked("ctrl_c_with_sigint_blocked", SIGINT, "\x03"),
                                         blocked("ctrl_backslash_with_sigquit_blocked", SIGQUIT, "\x1c"),
                                         ignored("sigint_ignored", SIGINT), ignored("sigterm_ignored", SIGTERM),
                                         blocked("sighup_blocked", SIGHUP), blocked("sigterm_blocked", SIGTERM),
                                         ignored("sigtstp_ignored", SIGTSTP), blocked("sigtstp_blocked", SIGTSTP)),
                         byName);

// SIGCONT continues the program whatever it was started with, so the wait catches it even when
// it was started ignored: a SIGCONT still shows the prompt again, and a stop, bg and fg still
// bring the wait back.
class WithSigcontIgnored : public AtThePrompt {
protected:
    WithSigcontIgnored() { startWith.ignoredSignals.push_back(SIGCONT); }
};

TEST_F(WithSigcontIgnored, ASigcontShowsThePromptAgain) {
    kill(run.program, SIGCONT);
    expectPromptAgainAfter("\r\n");
}

TEST_F(WithSigcontIgnored, AStopBgAndFgBringTheWaitBack) {
    kill(run.program, SIGTSTP);
    ASSERT_NO_FATAL_FAILURE(waitForStop(SIGTSTP));
    typeKeys(run, "bg\r");
    ASSERT_TRUE(waitForText(run, "bg\r\n")) << run.screen;
    ASSERT_TRUE(waitForText(run, "]\r\n")) << run.screen;
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg\r\n");
}

// A stop that came while the program had it blocked, during the questions, stays pending and
// blocked: the wait does not carry it out.
TEST_F(Terminal, AStopBlockedFromTheStartAndSentDuringTheQuestionsDoesNotStopTheWait) {
    closeTerminal(run);
    TerminalOptions stopBlocked;
    stopBlocked.blockedSignals.push_back(SIGTSTP);
    ASSERT_NO_FATAL_FAILURE(start(surveyCommand(), stopBlocked));
    ASSERT_NO_FATAL_FAILURE(answerUpToTheLastQuestion());
    kill(run.program, SIGTSTP);
    typeKeys(run, "5\r");
    ASSERT_TRUE(showsNext(run, "5\r\n" + atTerminal(report("Central", "5")) + prompt));
    EXPECT_FALSE(waitForText(run, "[stopped", milliseconds(100))) << run.screen;

    expectOneKeyEndsTheWait();
    EXPECT_EQ(run.screen.find("[stopped"), std::string::npos) << run.screen;
}

// Stopped during the wait by Ctrl+Z, as vim and less are, or from elsewhere (kill -TSTP, or kill
// -STOP, which cannot be caught), then continued. At SIGTSTP the program ends the prompt line
// itself and puts the terminal back; SIGSTOP gives it no chance.
struct StopCase {
    std::string name;
    int signal;
    std::string atStop;    // what the terminal shows from the prompt to the reporter's command
    std::string keys = {}; // typed to raise it, or empty to send it with kill
};

class StopDuringWait : public AtThePrompt, public testing::WithParamInterface<StopCase> {
protected:
    void stop() {
        if (GetParam().keys.empty()) {
            kill(run.program, GetParam().signal);
        } else {
            typeKeys(run, GetParam().keys);
        }
        ASSERT_NO_FATAL_FAILURE(waitForStop(GetParam().signal));
    }

    // Goes on from bg: the program may run on in the background, or stop again as soon as it
    // would touch the terminal; either way it leaves the terminal alone.
    void toTheBackground() {
        typeKeys(run, "bg\r");
        ASSERT_TRUE(waitForText(run, "bg\r\n")) << run.screen;
        ASSERT_TRUE(waitForText(run, "]\r\n")) << run.screen;
        const std::string said = run.screen.substr(backgroundAt(), run.seen - backgroundAt());
        EXPECT_TRUE(said == atTerminal(inBackgroundLine) || said == stoppedAtTerminal(SIGTTOU, true)) << said;
        EXPECT_EQ(run.screen.size(), run.seen);
        const termios meanwhile = terminalSettings(run);
        EXPECT_EQ(meanwhile.c_lflag & static_cast<tcflag_t>(ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    }

    [[nodiscard]] std::size_t backgroundAt() const { return run.screen.find("bg\r\n", promptAt) + 4; }
};

TEST_P(StopDuringWait, ContinuedInTheForegroundWaitsForOneKeyAgain) {
    ASSERT_NO_FATAL_FAILURE(stop());
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg\r\n");
    EXPECT_EQ(shownSincePrompt(), GetParam().atStop + "fg\r\n" + prompt + afterTheKey());
}

TEST_P(StopDuringWait, StoppedAgainAfterFgWaitsForOneKeyAgain) {
    ASSERT_NO_FATAL_FAILURE(stop());
    typeKeys(run, "fg\r");
    ASSERT_TRUE(waitForText(run, "fg\r\n" + prompt)) << run.screen;
    expectWaitingForAKey();
    promptAt = run.seen - prompt.size();
    ASSERT_NO_FATAL_FAILURE(stop());
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg\r\n");
    EXPECT_EQ(shownSincePrompt(), GetParam().atStop + "fg\r\n" + prompt + afterTheKey());
}

TEST_P(StopDuringWait, ContinuedInTheBackgroundLeavesTheTerminalAloneUntilFg) {
    ASSERT_NO_FATAL_FAILURE(stop());
    ASSERT_NO_FATAL_FAILURE(toTheBackground());
    typeKeys(run, "fg\r");
    expectPromptAgainAfter("fg\r\n");
    const std::string background = run.screen.substr(backgroundAt(), run.screen.rfind("fg\r\n") - backgroundAt());
    EXPECT_EQ(shownSincePrompt(), GetParam().atStop + "bg\r\n" + background + "fg\r\n" + prompt + afterTheKey());
}

TEST_P(StopDuringWait, EndedInTheBackgroundWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(stop());
    ASSERT_NO_FATAL_FAILURE(toTheBackground());
    // As a shell's kill does, a stopped job is continued to take the signal.
    kill(run.program, SIGTERM);
    kill(run.program, SIGCONT);
    typeKeys(run, "wait\r");
    expectEndedBy(SIGTERM);
    EXPECT_EQ(run.screen.substr(run.screen.find("wait\r\n", promptAt)),
              "wait\r\n" + atTerminal(endLine(-1, SIGTERM, true, "")));
}

TEST_P(StopDuringWait, TwoEndingSignalsWhileStoppedEndItByTheFirst) {
    ASSERT_NO_FATAL_FAILURE(stop());
    kill(run.program, SIGHUP);
    kill(run.program, SIGTERM);
    typeKeys(run, "fg\r");
    expectEndedBy(SIGHUP);
    EXPECT_EQ(shownSincePrompt(), GetParam().atStop + "fg\r\n" + atTerminal(endLine(-1, SIGHUP, true, "")));
}

// Stopped again from the background (or running there), then a SIGHUP that fg lets in: the end
// comes with no prompt shown again and no empty line.
TEST_P(StopDuringWait, ASighupAfterBgEndsItAtFgWithNoEmptyLine) {
    ASSERT_NO_FATAL_FAILURE(stop());
    ASSERT_NO_FATAL_FAILURE(toTheBackground());
    kill(run.program, SIGHUP);
    typeKeys(run, "fg\r");
    expectEndedBy(SIGHUP);
    EXPECT_EQ(run.screen.substr(run.screen.rfind("fg\r\n")), "fg\r\n" + atTerminal(endLine(-1, SIGHUP, true, "")));
}

// The shell's own settings, changed while the program was stopped (stty -echo), stay as they are
// while it runs in the background, and nothing is written from there.
TEST_P(StopDuringWait, ContinuedInTheBackgroundKeepsTheShellsSettings) {
    ASSERT_NO_FATAL_FAILURE(stop());
    changeSettings(run, [](termios& settings) { settings.c_lflag &= ~static_cast<tcflag_t>(ECHO); });
    const std::size_t said = run.seen;
    typeKeys(run, "bg\r");
    ASSERT_TRUE(waitForText(run, "]\r\n")) << run.screen;
    const std::string answer = run.screen.substr(said, run.seen - said);
    EXPECT_TRUE(answer == atTerminal(inBackgroundLine) || answer == stoppedAtTerminal(SIGTTOU, true)) << answer;
    EXPECT_FALSE(waitForText(run, "\n", milliseconds(100))) << testing::PrintToString(run.screen.substr(said));
    const termios meanwhile = terminalSettings(run);
    EXPECT_EQ(meanwhile.c_lflag & static_cast<tcflag_t>(ICANON | ECHO), static_cast<tcflag_t>(ICANON));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopDuringWait,
    testing::Values(StopCase{"ctrl_z", SIGTSTP, prompt + "\r\n" + stoppedAtTerminal(SIGTSTP, true), "\x1a"},
                    StopCase{"sigtstp", SIGTSTP, prompt + "\r\n" + stoppedAtTerminal(SIGTSTP, true)},
                    StopCase{"sigttin", SIGTTIN, prompt + "\r\n" + stoppedAtTerminal(SIGTTIN, true)},
                    StopCase{"sigttou", SIGTTOU, prompt + "\r\n" + stoppedAtTerminal(SIGTTOU, true)},
                    StopCase{"sigstop", SIGSTOP, prompt + stoppedAtTerminal(SIGSTOP, false)}),
    byName);

// Settings that users commonly give the terminal before they run the program, and that whoever
// had the terminal while it was stopped may change: a stop and fg still show exactly one prompt,
// on a line of its own, and no empty line. A terminal already in single-key mode (from stty, or
// left so by a program that SIGSTOP stopped) shows after a SIGSTOP nothing the wait could tell
// from its own prompt line, unless its settings were changed meanwhile.
struct SettingsCase {
    std::string name;
    void (*change)(termios&);
    bool echo;
    int stop;
    void (*meanwhile)(termios&) = nullptr; // what stty did while the program was stopped
};

void noFlowControl(termios& settings) {
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON);
}

void noFlowControlNorSuspend(termios& settings) {
    noFlowControl(settings);
    settings.c_cc[VSUSP] = _POSIX_VDISABLE;
}

void rawWithoutFlowControl(termios& settings) {
    noFlowControl(settings);
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
}

// stty -icanon -echo -ixon min 1 time 1: the wait's own mode but for its read timer.
void rawWithTimer(termios& settings) {
    rawWithoutFlowControl(settings);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 1;
}

void rawLike(termios& settings) {
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

void singleKeyAlready(termios& settings) {
    rawWithoutFlowControl(settings);
    settings.c_cc[VSUSP] = _POSIX_VDISABLE;
}

void flowControl(termios& settings) {
    settings.c_iflag |= IXON;
}

void tabsExpanded(termios& settings) {
    settings.c_oflag = (settings.c_oflag & ~static_cast<tcflag_t>(TABDLY)) | TAB3;
}

void modemLinesIgnored(termios& settings) {
    settings.c_cflag ^= CLOCAL;
}

SettingsCase changedMeanwhile(const std::string& name, void (*meanwhile)(termios&)) {
    return SettingsCase{name, singleKeyAlready, false, SIGSTOP, meanwhile};
}

class StartSettings : public AtThePrompt, public testing::WithParamInterface<SettingsCase> {
protected:
    StartSettings() { startWith.changeSettings = GetParam().change; }
};

TEST_P(StartSettings, AfterAStopAndFgThePromptStandsOnceOnALineOfItsOwn) {
    kill(run.program, GetParam().stop);
    ASSERT_NO_FATAL_FAILURE(waitForStop(GetParam().stop));
    if (GetParam().meanwhile != nullptr) {
        changeSettings(run, GetParam().meanwhile);
    }
    typeKeys(run, "fg\r");
    const std::string echoed = GetParam().echo ? "fg\r\n" : "";
    // Started in the wait's own mode, with the suspend character on or off, the terminal that a
    // SIGSTOP leaves as it was cannot be told from one whose prompt line is still open.
    const bool asTheWaitSetsIt = GetParam().change == singleKeyAlready || GetParam().change == rawWithoutFlowControl;
    const bool lineLooksOpen = asTheWaitSetsIt && GetParam().meanwhile == nullptr;
    const std::string atStop = GetParam().stop == SIGTSTP ? prompt + "\r\n" + stoppedAtTerminal(SIGTSTP, true)
                                                          : prompt + stoppedAtTerminal(SIGSTOP, asTheWaitSetsIt) +
                                                                (lineLooksOpen ? "\r\n" : "");
    expectPromptAgainAfter(echoed);
    EXPECT_EQ(shownSincePrompt(), atStop + echoed + prompt + afterTheKey());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StartSettings,
    testing::Values(SettingsCase{"ixon_off_sigtstp", noFlowControl, true, SIGTSTP},
                    SettingsCase{"ixon_off_sigstop", noFlowControl, true, SIGSTOP},
                    SettingsCase{"ixon_and_susp_off_sigtstp", noFlowControlNorSuspend, true, SIGTSTP},
                    SettingsCase{"ixon_and_susp_off_sigstop", noFlowControlNorSuspend, true, SIGSTOP},
                    SettingsCase{"icanon_echo_and_ixon_off_sigtstp", rawWithoutFlowControl, false, SIGTSTP},
                    SettingsCase{"icanon_echo_and_ixon_off_sigstop", rawWithoutFlowControl, false, SIGSTOP},
                    SettingsCase{"raw_like_sigstop", rawLike, false, SIGSTOP},
                    SettingsCase{"icanon_echo_and_ixon_off_min_1_time_1_sigstop", rawWithTimer, false, SIGSTOP},
                    SettingsCase{"single_key_mode_already_sigtstp", singleKeyAlready, false, SIGTSTP},
                    changedMeanwhile("single_key_mode_then_ixon_on_sigstop", flowControl),
                    changedMeanwhile("single_key_mode_then_tab3_sigstop", tabsExpanded),
                    changedMeanwhile("single_key_mode_then_clocal_changed_sigstop", modemLinesIgnored)),
    byName);

// A terminal already in single-key mode, as the shell keeps it while the program is stopped by
// SIGSTOP, is no sign that the prompt line is still open there once the program is in the
// background: ended there by SIGTERM, it writes nothing, since the terminal is not its own.
class StartedInSingleKeyMode : public AtThePrompt {
protected:
    StartedInSingleKeyMode() { startWith.changeSettings = singleKeyAlready; }
};

TEST_F(StartedInSingleKeyMode, EndedInTheBackgroundWritesNothing) {
    kill(run.program, SIGSTOP);
    ASSERT_NO_FATAL_FAILURE(waitForStop(SIGSTOP));
    typeKeys(run, "bg\r");
    ASSERT_NO_FATAL_FAILURE(waitForStop(SIGTTOU));
    const std::size_t stoppedAgain = run.seen;
    kill(run.program, SIGTERM);
    kill(run.program, SIGCONT);
    typeKeys(run, "wait\r");
    expectEndedBy(SIGTERM);
    EXPECT_EQ(run.screen.substr(stoppedAgain), atTerminal(endLine(-1, SIGTERM, true, "")));
}

// Ended in the background, where the terminal is the shell's, the program leaves the settings
// that the shell put on it while the program was stopped (stty -echo), rather than put back
// those it found when the wait began: the terminal ends up unlike it was at the start.
TEST_F(AtThePrompt, EndedInTheBackgroundLeavesTheShellsSettings) {
    kill(run.program, SIGTSTP);
    ASSERT_NO_FATAL_FAILURE(waitForStop(SIGTSTP));
    changeSettings(run, [](termios& settings) { settings.c_lflag &= ~static_cast<tcflag_t>(ECHO); });
    typeKeys(run, "bg\r");
    ASSERT_TRUE(waitForText(run, "]\r\n")) << run.screen;
    kill(run.program, SIGTERM);
    kill(run.program, SIGCONT);
    typeKeys(run, "wait\r");

    const Ending end = ending();
    EXPECT_EQ(end.signal, SIGTERM);
    EXPECT_FALSE(end.sameSettings) << "the program put back from the background the settings it had found";
}

// The child of parent that runs the program called name, or -1.
pid_t childNamed(pid_t parent, const std::string& name) {
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    for (pid_t child = 0; children >> child;) {
        std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
        std::string command;
        if (std::getline(comm, command) && command == name) {
            return child;
        }
    }
    return -1;
}

// With SIGTTOU ignored the program cannot stop itself in the background: it waits there for a
// signal, without spinning, touching the terminal or stopping the rest of its job (here a cat
// behind a pipe, which keeps SIGTTOU's default action), until it is continued in the foreground.
TEST_F(Terminal, WithSigttouIgnoredTheBackgroundWaitWaitsForASignal) {
    closeTerminal(run);
    ASSERT_NO_FATAL_FAILURE(start(inAScript(R"((trap '' TTOU; exec "$@") | cat)"), {}));
    ASSERT_NO_FATAL_FAILURE(surveyUpToThePrompt());
    const pid_t job = run.program;
    const pid_t survey = childNamed(job, "accident-survey");
    ASSERT_GT(survey, 0);
    kill(-job, SIGTSTP); // the whole job, as Ctrl-Z stops it
    ASSERT_TRUE(waitForText(run, "[stopped signal=20")) << run.screen;
    ASSERT_TRUE(waitForText(run, "]\r\n")) << run.screen;
    // The reporter speaks once bash has stopped; a shell sees the job stopped once every process of
    // it has, and a bg before the program's own stop would overtake it.
    for (int i = 0; i < 1000 && processState(survey) != 'T'; ++i) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    ASSERT_EQ(processState(survey), 'T');
    // A command typed straight after bg is the shell's, which reads it once it has seen the job go
    // on: the program must not read the terminal from the background meanwhile. The end of the
    // prompt line comes from cat when it goes on, before the reporter speaks or after.
    typeKeys(run, "bg\rls\r");
    ASSERT_TRUE(waitForText(run, "bg\r\nls\r\n")) << run.screen;
    ASSERT_TRUE(waitForText(run, atTerminal(inBackgroundLine))) << run.screen;
    ASSERT_TRUE(waitForText(run, atTerminal(inBackgroundLine))) << run.screen;
    // It has gone on in the background and waits there for the signal that brings it back.
    ASSERT_TRUE(waitUntilInSystemCall(survey, SYS_pselect6)) << processState(survey);
    EXPECT_EQ(processState(survey), 'S');

    const std::size_t shown = run.screen.size();
    const long before = processorTime(survey);
    std::this_thread::sleep_for(milliseconds(300));
    EXPECT_LE(processorTime(survey) - before, 5);
    const termios meanwhile = terminalSettings(run);
    EXPECT_EQ(meanwhile.c_lflag & static_cast<tcflag_t>(ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    EXPECT_FALSE(waitForText(run, "\n", milliseconds(100)));
    EXPECT_EQ(run.screen.size(), shown);

    typeKeys(run, "fg\r");
    for (int i = 0; i < 1000 && tcgetpgrp(run.master) != job; ++i) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    ASSERT_EQ(tcgetpgrp(run.master), job);
    kill(-job, SIGCONT);
    expectPromptAgainAfter("");
}

// Waits, for at most ten seconds, until the process is in the state given (see processState).
bool waitForState(pid_t process, char state) {
    for (int i = 0; i < 1000 && processState(process) != state; ++i) {
        std::this_thread::sleep_for(milliseconds(10));
    }
    return processState(process) == state;
}

// A job of the program and a cat behind a pipe, run by bash as a shell runs a pipeline.
class InAPipeline : public Terminal {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startTheJobUpToThePrompt());
        ASSERT_NO_FATAL_FAILURE(findTheJobsProcesses());
    }

    void startTheJobUpToThePrompt() {
        ASSERT_NO_FATAL_FAILURE(start(inAScript(script()), {}));
        surveyUpToThePrompt();
    }

    void findTheJobsProcesses() {
        survey = childNamed(run.program, "accident-survey");
        cat = childNamed(run.program, "cat");
        ASSERT_GT(survey, 0);
        ASSERT_GT(cat, 0);
    }

    virtual std::string script() { return R"("$@" | cat)"; }

    pid_t survey = -1;
    pid_t cat = -1;
};

// Continued in the background, the program stops its whole job, as the system does when a
// program of a job touches the terminal there, so that the shell sees the job stopped.
// What the terminal may show from the prompt on, in the test below: the forwarded end of the
// prompt line after any one of the other lines, or nowhere, and the first stop with the settings
// put back or not.
std::vector<std::string> rightScreensOfTheJobStoppedTwice() {
    std::vector<std::string> rightOnes;
    for (const bool putBack : {true, false}) {
        const std::vector<std::string> inOrder = {
            prompt, stoppedAtTerminal(SIGTSTP, putBack), "bg\r\n", stoppedAtTerminal(SIGTTOU, true), "fg\r\n", prompt};
        // The line after one of them, or, where the program was in the background by then, nowhere.
        for (std::size_t forwardedAfter = 0; forwardedAfter < inOrder.size(); ++forwardedAfter) {
            std::string shown;
            for (std::size_t i = 0; i < inOrder.size(); ++i) {
                shown += inOrder[i] + (i == forwardedAfter && i + 1 < inOrder.size() ? "\r\n" : "");
            }
            rightOnes.push_back(shown);
        }
    }
    return rightOnes;
}

// The end of the prompt line that the program writes at the first stop reaches the terminal
// through cat, which the stop stops too: cat may forward it before it stops, or once it goes on,
// before the reporter says that the job stopped again or after, or only after fg. Each of those
// places is right; the line shown twice, or anything else, is not. The reporter waits for bash,
// which stops at once, and takes the terminal back: the program may by then have ended the prompt
// line, or find itself in the background, where it writes nothing (the reporter's own line then
// ends the prompt line); and the reporter may look at the settings before the program has put
// them back or after. At the second stop, in the background, it has not touched the terminal.
TEST_F(InAPipeline, ContinuedInTheBackgroundItStopsTheWholeJob) {
    kill(-run.program, SIGTSTP);
    ASSERT_TRUE(waitForText(run, "[stopped signal=20")) << run.screen;
    ASSERT_TRUE(waitForText(run, "]\r\n")) << run.screen;
    // The program itself stopped, not only bash: a bg before that would overtake its stop.
    ASSERT_TRUE(waitForState(survey, 'T')) << processState(survey);
    typeKeys(run, "bg\r");
    ASSERT_TRUE(waitForText(run, stoppedAtTerminal(SIGTTOU, true))) << run.screen;
    EXPECT_EQ(processState(survey), 'T');
    EXPECT_EQ(processState(cat), 'T');
    typeKeys(run, "fg\r");
    ASSERT_TRUE(waitForText(run, "fg\r\n")) << run.screen;
    ASSERT_TRUE(waitForText(run, prompt)) << run.screen;

    const std::vector<std::string> rightOnes = rightScreensOfTheJobStoppedTwice();
    const bool right = std::find(rightOnes.begin(), rightOnes.end(), shownSincePrompt()) != rightOnes.end();
    EXPECT_TRUE(right) << "shown: " << testing::PrintToString(shownSincePrompt())
                       << "\nright: " << testing::PrintToString(rightOnes);
    expectWaitingForAKey();
}

// Standard output a pipe whose reader has gone: the end of the prompt line that a SIGTERM makes
// the program write fails, and the program still ends by SIGTERM, not by SIGPIPE.
class ToAPipeWhoseReaderGoes : public InAPipeline {
protected:
    std::string script() override { return R"("$@" | cat; echo "[program status ${PIPESTATUS[0]}]")"; }
};

TEST_F(ToAPipeWhoseReaderGoes, ASigtermEndsTheProgramBySigterm) {
    kill(cat, SIGKILL);
    for (int i = 0; i < 1000 && processState(cat) != '?' && processState(cat) != 'Z'; ++i) {
        std::this_thread::sleep_for(milliseconds(1));
    }
    kill(survey, SIGTERM);

    ASSERT_TRUE(waitForText(run, "[program status " + std::to_string(128 + SIGTERM) + "]")) << run.screen;
    const Ending end = ending();
    EXPECT_TRUE(end.sameSettings);
}

// Standard input a terminal that is not the program's controlling terminal: nobody can press a key
// there for it, so it does not wait.
TEST(TerminalNotControlling, NoWaitAndStatusZero) {
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    const std::string input = "3\n1\n4\n1\n5\n";
    ASSERT_EQ(write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));

    RunOptions options;
    options.stdinPath = ptsname(master);
    options.stdinFlags = O_RDONLY | O_NOCTTY;
    std::vector<std::string> command = {"setsid", "-w"};
    command.insert(command.end(), surveyCommand().begin(), surveyCommand().end());
    const RunResult result = runProgram(command, options);
    close(terminal);
    close(master);

    EXPECT_EQ(result.out, everyQuestion() + report("South", "1"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.exitCode, 0);
}

std::string surveyOutput() {
    return everyQuestion() + report("South", "1");
}

// Standard output is a file while standard input is the terminal.
class OutputToAFile : public Terminal {
protected:
    void SetUp() override {}
    void TearDown() override {
        Terminal::TearDown();
        std::remove(path.c_str());
    }

    [[nodiscard]] std::string fileText() const {
        std::ifstream file(path);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    void answerTheSurvey(unsigned long fileSizeLimit) {
        TerminalOptions toTheFile;
        toTheFile.outputPath = path;
        toTheFile.fileSizeLimit = fileSizeLimit;
        ASSERT_NO_FATAL_FAILURE(start(surveyCommand(), toTheFile));
        typeKeys(run, "3\r1\r4\r1\r5\r");
    }

    // Watches what the program writes to the file until it holds text, for at most ten seconds;
    // a file that is no longer the start of text fails at once.
    [[nodiscard]] testing::AssertionResult waitForFile(const std::string& text) const {
        std::string written;
        for (int i = 0; i < 1000; ++i) {
            written = fileText();
            if (written == text) {
                return testing::AssertionSuccess();
            }
            if (text.compare(0, written.size(), written) != 0) {
                break;
            }
            std::this_thread::sleep_for(milliseconds(10));
        }
        return testing::AssertionFailure() << "the file " << differenceFrom(text, written);
    }

    std::string path = testing::TempDir() + "accident-survey-output-" + std::to_string(getpid());
};

TEST_F(OutputToAFile, TheNewlineThatEndsThePromptLineIsWrittenBeforeAStop) {
    ASSERT_NO_FATAL_FAILURE(answerTheSurvey(RLIM_INFINITY));
    ASSERT_TRUE(waitForFile(surveyOutput() + prompt));
    kill(run.program, SIGTSTP);
    ASSERT_NO_FATAL_FAILURE(waitForStop(SIGTSTP));
    EXPECT_EQ(fileText(), surveyOutput() + prompt + "\n");
    typeKeys(run, "fg\r");
    ASSERT_TRUE(waitForFile(surveyOutput() + prompt + "\n" + prompt));
    typeKeys(run, "x");

    const Ending end = ending();
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_EQ(fileText(), surveyOutput() + prompt + "\n" + prompt + "\n");
}

// The file fills up: the run ends at the first write that fails, with that write's reason, and
// neither waits for a key nor stops first.
struct FullOutputCase {
    std::string name;
    std::string fits; // what fits in the file
    std::string keys; // typed once that is written, if any
    int signal;       // sent once that is written, if not 0
};

class FullOutputAtTerminal : public OutputToAFile, public testing::WithParamInterface<FullOutputCase> {};

TEST_P(FullOutputAtTerminal, EndsTheRunAtOnceWithTheReasonOfThatWrite) {
    ASSERT_NO_FATAL_FAILURE(answerTheSurvey(GetParam().fits.size()));
    if (!GetParam().keys.empty() || GetParam().signal != 0) {
        ASSERT_TRUE(waitForFile(GetParam().fits));
        typeKeys(run, GetParam().keys);
        if (GetParam().signal != 0) {
            kill(run.program, GetParam().signal);
        }
    }
    Ending end;
    ASSERT_TRUE(waitForEnding(run, end)) << run.screen;
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.sameSettings);
    EXPECT_NE(run.screen.find(atTerminal(diagnostic("unwritable", EFBIG))), std::string::npos) << run.screen;
    EXPECT_EQ(run.screen.find("[stopped"), std::string::npos) << run.screen;
    EXPECT_EQ(fileText(), GetParam().fits);
}

INSTANTIATE_TEST_SUITE_P(Writes, FullOutputAtTerminal,
                         testing::Values(FullOutputCase{"at_the_prompt", surveyOutput(), "", 0},
                                         FullOutputCase{"at_the_end_of_the_prompt_line", surveyOutput() + keyPrompt,
                                                        "x", 0},
                                         FullOutputCase{"at_the_end_of_the_prompt_line_before_a_stop",
                                                        surveyOutput() + keyPrompt, "", SIGTSTP}),
                         byName);

} // namespace
