#ifndef ACCIDENT_SURVEY_TESTS_TERMINAL_H
#define ACCIDENT_SURVEY_TESTS_TERMINAL_H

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
// writes "[stopped signal=N same=B]" (B: whether the program had put the settings back) and reads
// commands, as bash takes them: "fg" gives the program the terminal and continues it if it is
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

// Where the program's standard output goes: the terminal, or a file that may grow to at most
// fileSizeLimit bytes (RLIMIT_FSIZE, with SIGXFSZ ignored, so that a write past it fails).
struct TerminalOutput {
    std::string path;
    unsigned long fileSizeLimit = 0;
};

TerminalRun startInTerminal(const std::vector<std::string>& command, const TerminalOutput& output = {});

// Reads the terminal until text shows after what earlier calls found; false if it never does.
bool waitForText(TerminalRun& run, const std::string& text,
                 std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

void typeKeys(const TerminalRun& run, const std::string& keys);
termios terminalSettings(const TerminalRun& run);

// Waits for the reporter's closing line and reads it; false if it never comes.
bool waitForEnding(TerminalRun& run, Ending& ending);

// Bytes as the reporter writes what was left unread: two lower-case hexadecimal digits each.
std::string inHex(const std::string& bytes);

// Kills whatever is still running, the program's process group and the reporter's, and closes
// the terminal.
void closeTerminal(TerminalRun& run);

#endif
