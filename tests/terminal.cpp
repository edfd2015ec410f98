#include "terminal.h"

#include "process.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// What a job-control shell ignores for itself, and gives its jobs with their default actions.
constexpr std::array<int, 5> shellSignals = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};

// Compares member by member, since padding in the structure may differ between equal settings.
bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

void redirectOutput(const TerminalOptions& output) {
    const int file = open(output.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0 || dup2(file, STDOUT_FILENO) < 0) {
        _exit(127);
    }
    close(file);
    const rlimit limit{output.fileSizeLimit, output.fileSizeLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
}

// In a child: killed when parent, its parent, ends, so that a test killed at its time limit leaves
// no reporter and no program behind (one that is not ended by the terminal's hangup among them).
void endWith(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(125);
    }
}

// The defaults come first, so that ignoredSignals can name one of shellSignals and win. Ignored
// signals and the mask both survive exec; setting the whole mask also drops whatever was blocked
// before the fork.
void startSignalsAsAsked(const TerminalOptions& options) {
    for (const int signal : shellSignals) {
        std::signal(signal, SIG_DFL);
    }
    for (const int signal : options.ignoredSignals) {
        std::signal(signal, SIG_IGN);
    }
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : options.blockedSignals) {
        sigaddset(&blocked, signal);
    }
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
}

[[noreturn]] void execProgram(const std::vector<std::string>& command, const TerminalOptions& options, int gate) {
    if (!options.orphaned) {
        setpgid(0, 0);
    }
    char go = 0;
    while (read(gate, &go, 1) < 0 && errno == EINTR) {
    }
    close(gate);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    startSignalsAsAsked(options);
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        unsetenv(variable);
    }
    std::vector<std::string> settings = options.locale;
    settings.insert(settings.end(), options.environment.begin(), options.environment.end());
    for (const std::string& setting : settings) {
        const std::size_t equals = setting.find('=');
        setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    if (!options.outputPath.empty()) {
        redirectOutput(options);
    }
    if (options.descriptorLimit != 0) {
        const rlimit limit{options.descriptorLimit, options.descriptorLimit};
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    execCommand(command);
}

// Leaves line mode, so that a line typed without its newline can be read too, and with VMIN and
// VTIME at 0 the read returns at once when nothing is there. TCSANOW keeps the pending input,
// which TCSAFLUSH would discard. The settings stay changed, so compare them before calling this.
// At most 64 bytes are returned.
std::string unreadInput() {
    termios settings{};
    tcgetattr(STDIN_FILENO, &settings);
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
    std::array<char, 64> bytes{};
    const ssize_t count = read(STDIN_FILENO, bytes.data(), bytes.size());
    return {bytes.data(), count > 0 ? static_cast<std::size_t>(count) : 0};
}

// Flushes at once, because the reporter leaves through _exit, which would drop buffered text.
void say(const char* text) {
    std::printf("%s", text);
    std::fflush(stdout);
}

// WUNTRACED makes a stop count as a change as well as an ending.
void waitForChange(pid_t program, int& status) {
    while (waitpid(program, &status, WUNTRACED) < 0) {
        if (errno != EINTR) {
            _exit(125);
        }
    }
}

// Whether the program, continued in the background, stops again (from touching the terminal
// there) or ends within a short while; status then says how.
bool changesSoon(pid_t program, int& status) {
    // Thirty rounds of 10 ms make about 300 ms; waitpid returns 0 while nothing has changed.
    for (int i = 0; i < 30; ++i) {
        if (waitpid(program, &status, WUNTRACED | WNOHANG) == program) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

// Like a job-control shell when its job stops: takes the terminal back and puts back its own
// settings (as they were when it last gave the job the terminal or continued it), says how the
// program stopped, and takes commands from the terminal: "fg", "bg" or "wait" (see terminal.h).
// True when status has been updated meanwhile.
bool handleStop(pid_t program, int& status, termios& shells) {
    // The reporter is in a background group here. Ignoring SIGTTOU, as report arranged, lets this
    // call and the tcsetattr below work without stopping it.
    tcsetpgrp(STDIN_FILENO, getpgrp());
    termios atStop{};
    tcgetattr(STDIN_FILENO, &atStop);
    tcsetattr(STDIN_FILENO, TCSANOW, &shells);
    say(stopLine(WSTOPSIG(status), sameSettings(shells, atStop)).c_str());
    std::fflush(stdout);
    bool stopped = true;
    for (;;) {
        std::array<char, 64> command{};
        if (read(STDIN_FILENO, command.data(), command.size() - 1) <= 0) {
            _exit(124);
        }
        // Read again after each command, so that a change made from outside in the meantime
        // becomes part of what the next stop is compared with and restored to.
        tcgetattr(STDIN_FILENO, &shells);
        if (std::strncmp(command.data(), "fg", 2) == 0) {
            // The terminal has to change hands before SIGCONT, or the program could wake in the
            // background and stop again on touching it. The negative pid reaches its whole process
            // group.
            tcsetpgrp(STDIN_FILENO, program);
            if (stopped) {
                kill(-program, SIGCONT);
            }
            return false;
        }
        if (std::strncmp(command.data(), "wait", 4) == 0) {
            waitForChange(program, status);
            return true;
        }
        // Any command other than "fg" and "wait" gets here. Once the job runs in the background,
        // stopped is false and a later "fg" sends no SIGCONT.
        if (stopped) {
            kill(-program, SIGCONT);
        }
        if (changesSoon(program, status)) {
            return true;
        }
        stopped = false;
        say(inBackgroundLine.c_str());
    }
}

// In the reporter of an orphaned program, on SIGUSR2: the terminal goes to another job, a process
// of its own that does nothing and ends with the reporter, so that the program's process group
// is in the background.
void giveTerminalAway(int /*signal*/) {
    const pid_t other = fork();
    if (other == 0) {
        // This process is in a group of its own, which closeTerminal does not signal, so it has to
        // be ended by the reporter's death.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (;;) {
            pause();
        }
    }
    setpgid(other, other);
    tcsetpgrp(STDIN_FILENO, other);
}

// Runs inside the terminal, in the place of a shell: the program runs as a job of its own, in
// the foreground.
[[noreturn]] void report(const std::vector<std::string>& command, const TerminalOptions& options) {
    termios before{};
    tcgetattr(STDIN_FILENO, &before);
    if (options.changeSettings != nullptr) {
        options.changeSettings(before);
        tcsetattr(STDIN_FILENO, TCSANOW, &before);
    }
    for (const int signal : shellSignals) {
        std::signal(signal, SIG_IGN);
    }
    std::array<int, 2> gate{};
    if (pipe(gate.data()) != 0) {
        _exit(126);
    }
    const pid_t reporter = getpid();
    const pid_t program = fork();
    if (program == 0) {
        endWith(reporter);
        close(gate[1]);
        execProgram(command, options, gate[0]);
    }
    close(gate[0]);
    if (options.orphaned) {
        std::signal(SIGUSR2, giveTerminalAway);
    } else {
        setpgid(program, program);
        tcsetpgrp(STDIN_FILENO, program);
    }
    std::printf("[pid %d]\n", static_cast<int>(program));
    std::fflush(stdout);
    close(gate[1]);

    int status = 0;
    bool known = false;
    termios shells = before;
    for (;;) {
        // handleStop returns true when it has already collected the next change; waiting again
        // would lose that one and block until another.
        if (!known) {
            waitForChange(program, status);
        }
        if (!WIFSTOPPED(status)) {
            break;
        }
        known = handleStop(program, status, shells);
    }
    // Taken back before unreadInput, since a read from a background group would fail with SIGTTIN
    // ignored. The settings are compared first because unreadInput alters them. An exit with 3 is
    // reported as status 3 and signal 0, a kill by SIGKILL as status -1 and signal 9.
    tcsetpgrp(STDIN_FILENO, getpgrp());
    termios after{};
    tcgetattr(STDIN_FILENO, &after);
    const bool same = sameSettings(before, after);
    say(endLine(WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0, same,
                unreadInput())
            .c_str());
    _exit(0);
}

// The terminal as another window's stty or tty sees it: not as its controlling terminal.
int openFromOutside(const TerminalRun& run) {
    return open(ptsname(run.master), O_RDWR | O_NOCTTY);
}

// The fields of the process's /proc stat line after its command's name, which is in parentheses
// and may hold anything; empty once the process is gone.
std::string statusAfterName(pid_t process) {
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string fields;
    std::getline(file, fields);
    // The last ')' ends the name even when the name holds one: "12 (a) b) S 1" leaves " S 1".
    const std::size_t name = fields.rfind(')');
    return name == std::string::npos ? "" : fields.substr(name + 1);
}

} // namespace

std::string inHex(const std::string& bytes) {
    const std::string digits = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        // A char may be negative, and shifting it would give an index outside digits. Byte 10
        // becomes "0a".
        const auto byte = static_cast<unsigned char>(c);
        text += digits.at(byte >> 4U);
        text += digits.at(byte & 0xfU);
    }
    return text;
}

const std::string inBackgroundLine = "[running in the background]\n";

// waitForEnding parses this exact form, so the two have to change together. For 0, 0, true and
// "a\n" the line is "[end status=0 signal=0 same=1 left=610a]".
std::string endLine(int status, int signal, bool sameSettings, const std::string& leftUnread) {
    return "\n[end status=" + std::to_string(status) + " signal=" + std::to_string(signal) +
           " same=" + std::to_string(sameSettings ? 1 : 0) + " left=" + inHex(leftUnread) + "]\n";
}

std::string stopLine(int signal, bool sameSettings) {
    return "\n[stopped signal=" + std::to_string(signal) + " same=" + std::to_string(sameSettings ? 1 : 0) + "]\n";
}

void changeSettings(const TerminalRun& run, void (*change)(termios&)) {
    const int terminal = openFromOutside(run);
    termios settings{};
    if (terminal < 0 || tcgetattr(terminal, &settings) != 0) {
        throw std::runtime_error("could not read the terminal's settings");
    }
    change(settings);
    const bool changed = tcsetattr(terminal, TCSANOW, &settings) == 0;
    close(terminal);
    if (!changed) {
        throw std::runtime_error("could not change the terminal's settings");
    }
}

void holdOutput(const TerminalRun& run, bool hold) {
    const int terminal = openFromOutside(run);
    if (terminal < 0 || tcflow(terminal, hold ? TCOOFF : TCOON) != 0) {
        throw std::runtime_error("could not hold the terminal's output");
    }
    close(terminal);
}

bool waitUntilInSystemCall(pid_t process, long call) {
    const std::string path = "/proc/" + std::to_string(process) + "/syscall";
    for (int i = 0; i < 1000; ++i) {
        // Opened anew in each round to get the current state. While the process is running the
        // file holds a word and no number, so the extraction fails and the loop goes on.
        std::ifstream file(path);
        long now = -1;
        if (file >> now && now == call) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

char processState(pid_t process) {
    std::istringstream after(statusAfterName(process));
    char state = '?';
    after >> state;
    return state;
}

// Adds user and system time, so 7 and 2 ticks give 9; -1 when the fields cannot be read, as after
// the process is gone.
long processorTime(pid_t process) {
    // The state, ten more fields, then user and system time.
    std::istringstream after(statusAfterName(process));
    std::string skipped;
    for (int i = 0; i < 11; ++i) {
        after >> skipped;
    }
    long user = -1;
    long system = -1;
    return after >> user >> system ? user + system : -1;
}

TerminalRun startInTerminal(const std::vector<std::string>& command, const TerminalOptions& options) {
    TerminalRun run;
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    const pid_t test = getpid();
    run.reporter = forkpty(&run.master, nullptr, nullptr, &size);
    if (run.reporter < 0) {
        throw std::runtime_error("forkpty failed");
    }
    if (run.reporter == 0) {
        endWith(test);
        report(command, options);
    }
    if (waitForText(run, "[pid ")) {
        run.program = std::stoi(run.screen.substr(run.seen));
        waitForText(run, "]\r\n");
    }
    return run;
}

namespace {

// Reads what the terminal shows next into run.screen, waiting until the deadline at most; false
// once the deadline has passed or the terminal has closed, when everything there was to show has
// been shown.
bool readMore(TerminalRun& run, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
        return false;
    }
    pollfd output{run.master, POLLIN, 0};
    // A wait that runs out or is interrupted still returns true; the caller's next call then finds
    // the deadline passed and ends its loop.
    if (poll(&output, 1, static_cast<int>(left.count())) <= 0) {
        return true;
    }
    std::array<char, 4096> buffer{};
    const ssize_t count = read(run.master, buffer.data(), buffer.size());
    if (count <= 0) {
        return false;
    }
    run.screen.append(buffer.data(), static_cast<std::size_t>(count));
    return true;
}

// Where one text begins the other, the result is the shorter length: "ab" and "abc" give 2, as do
// "abd" and "abc".
std::size_t firstDifference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    return at;
}

} // namespace

bool waitForText(TerminalRun& run, const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Searches what is already on the screen before reading more, and again from run.seen
        // after each read, so a text split between two reads is found. A failure leaves run.seen
        // where it was.
        const std::size_t found = run.screen.find(text, run.seen);
        if (found != std::string::npos) {
            run.seen = found + text.size();
            return true;
        }
        if (!readMore(run, deadline)) {
            return false;
        }
    }
}

std::string differenceFrom(const std::string& expected, const std::string& written) {
    const std::size_t at = firstDifference(expected, written);
    const std::string where =
        at < written.size() ? "the first byte that differs is at offset " + std::to_string(at) : "the rest is missing";
    return "was to hold\n  " + testing::PrintToString(expected) + "\nand holds\n  " + testing::PrintToString(written) +
           "\n" + where;
}

testing::AssertionResult showsNext(TerminalRun& run, const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const std::string shown = run.screen.substr(run.seen, text.size());
        const std::size_t at = firstDifference(shown, text);
        if (at == text.size()) {
            run.seen += text.size();
            return testing::AssertionSuccess();
        }
        // A difference inside shown is final, while a match up to its end only needs more bytes.
        // For "yes", a screen with "ye" reads on, and one with "yo" fails at offset 1.
        if (at < shown.size() || !readMore(run, deadline)) {
            return testing::AssertionFailure()
                   << "what the terminal shows next " << differenceFrom(text, run.screen.substr(run.seen));
        }
    }
}

// The keys pass through the terminal's input processing, so a control byte acts as its settings
// say. A partial write counts as a failure.
void typeKeys(const TerminalRun& run, const std::string& keys) {
    if (write(run.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        throw std::runtime_error("typing at the terminal failed");
    }
}

termios terminalSettings(const TerminalRun& run) {
    termios settings{};
    tcgetattr(run.master, &settings);
    return settings;
}

bool waitForEnding(TerminalRun& run, Ending& ending) {
    if (!waitForText(run, "[end ") || !waitForText(run, "]\r\n")) {
        return false;
    }
    const std::size_t start = run.screen.rfind("[end ");
    const std::string line = run.screen.substr(start, run.seen - start);
    std::array<char, 130> left{};
    int same = 0;
    // When nothing was left unread the last conversion matches no digit and the count is 3, which
    // still is a complete line. The 128 digits allowed are the 64 bytes unreadInput returns at
    // most, and the array has room for the closing zero.
    const int fields = std::sscanf(line.c_str(), "[end status=%d signal=%d same=%d left=%128[0-9a-f]]", &ending.status,
                                   &ending.signal, &same, left.data());
    ending.sameSettings = same == 1;
    ending.leftUnread = left.data();
    return fields >= 3;
}

void closeTerminal(TerminalRun& run) {
    // The program runs in a process group of its own, which outlives the reporter's.
    if (run.program > 0) {
        kill(-run.program, SIGKILL);
        run.program = -1;
    }
    if (run.reporter > 0) {
        // This also reaches an orphaned program, which shares the reporter's group. Only the
        // reporter is the test's own child, so it alone is waited for. Each field goes back to -1,
        // which makes a second call do nothing.
        kill(-run.reporter, SIGKILL);
        int status = 0;
        waitpid(run.reporter, &status, 0);
        run.reporter = -1;
    }
    if (run.master >= 0) {
        close(run.master);
        run.master = -1;
    }
}
