#ifndef ACCIDENT_SURVEY_TESTS_TERMINAL_H
#define ACCIDENT_SURVEY_TESTS_TERMINAL_H

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>
#include <termios.h>

// A program running at a pseudo-terminal of its own, as a person would run it. A small reporter
// in the terminal, in the place of a job-control shell, starts it as a foreground job, writes
// "[pid N]" first, waits for it and then writes "[end status=N signal=N same=B left=HEX]": how
// it ended, whether the terminal's settings were the same as before it started, and the input it
// left unread, in hexadecimal. When the program stops, the reporter takes the terminal back,
// writes "[stopped signal=N same=B]" (B: whether the program had put back the settings that the
// terminal had when the reporter last gave it the terminal or continued it), puts those back and
// reads commands, as bash takes them: "fg" gives the program the terminal and continues it if it is
// stopped (a job running in the background gets no SIGCONT); "bg" continues it in the
// background, after which the reporter writes "[running in the background]" unless the program
// stops again at once; "wait" waits until it stops again or ends.
struct TerminalRun {
    pid_t reporter = -1;
    pid_t program = -1;
    int master = -1;
    std::string screen;   // everything the terminal has shown
    std::size_t seen = 0; // how far waitForText has looked
};

struct Ending {
    int status = -1;
    int signal = -1;
    bool sameSettings = false;
    std::string leftUnread;
};

// How the program is started, as a shell or a script could start it.
struct TerminalOptions {
    // Where its standard output goes: the terminal, or a file that may grow to at most
    // fileSizeLimit bytes (RLIMIT_FSIZE, with SIGXFSZ ignored, so that a write past it fails).
    std::string outputPath;
    unsigned long fileSizeLimit = 0;
    // Its locale variables, such as "LC_ALL=C.UTF-8"; LC_ALL, LC_CTYPE and LANG are unset otherwise.
    std::vector<std::string> locale = {"LC_ALL=C.UTF-8"};
    std::vector<std::string> environment; // further variables, such as "LD_PRELOAD=..."
    std::vector<int> ignoredSignals;      // as a script's & leaves SIGINT and SIGQUIT ignored
    std::vector<int> blockedSignals;
    void (*changeSettings)(termios&) = nullptr; // what stty did to the terminal before it starts
    unsigned long descriptorLimit = 0;          // as ulimit -n sets it (RLIMIT_NOFILE), if not 0
    // It runs in the reporter's own process group, which no shell can continue (orphaned), since
    // the reporter's parent is outside the terminal's session. SIGUSR2 to the reporter then gives
    // the terminal to another process group, putting the program's in the background.
    bool orphaned = false;
};

// Starts the reporter and reads its "[pid N]" line.
TerminalRun startInTerminal(const std::vector<std::string>& command, const TerminalOptions& options = {});

// Reads the terminal until text shows after what earlier calls found; false if it never does.
bool waitForText(TerminalRun& run, const std::string& text,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// Reads the terminal until it has shown text right after what earlier calls found, and no other
// bytes first. A byte that differs fails at once, so a wrong dialogue fails in the time it takes
// to write it; the failure shows both texts, quoted, and the offset where they part.
testing::AssertionResult showsNext(TerminalRun& run, const std::string& text,
                                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

// "was to hold <expected> and holds <written>", both quoted so that control bytes show, and the
// offset of the first byte that differs, or what is missing.
std::string differenceFrom(const std::string& expected, const std::string& written);

void typeKeys(const TerminalRun& run, const std::string& keys);
termios terminalSettings(const TerminalRun& run);

// Waits for the reporter's closing line and reads it; false if it never comes.
bool waitForEnding(TerminalRun& run, Ending& ending);

// Bytes as the reporter writes what was left unread: two lower-case hexadecimal digits each.
std::string inHex(const std::string& bytes);

// The reporter's lines, as it writes them (each begins and ends with a newline but the last).
std::string endLine(int status, int signal, bool sameSettings, const std::string& leftUnread);
std::string stopLine(int signal, bool sameSettings);
extern const std::string inBackgroundLine;

// Changes the terminal's settings from outside, as stty in another window would.
void changeSettings(const TerminalRun& run, void (*change)(termios&));

// Holds back everything written to the terminal, as Ctrl-S does, or lets it go on again.
void holdOutput(const TerminalRun& run, bool hold);

// Waits, for at most ten seconds, until the process is inside the system call numbered call.
bool waitUntilInSystemCall(pid_t process, long call);

// The process's state as the system shows it: R running, S sleeping, T stopped, Z ended, ...; ?
// once it is gone.
char processState(pid_t process);

// The processor time that the process has used, in clock ticks.
long processorTime(pid_t process);

// Kills whatever is still running, the program's process group and the reporter's, and closes
// the terminal.
void closeTerminal(TerminalRun& run);

#endif
