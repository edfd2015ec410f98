#ifndef ACCIDENT_SURVEY_TESTS_PROCESS_H
#define ACCIDENT_SURVEY_TESTS_PROCESS_H

#include <chrono>
#include <string>
#include <vector>

// How the program under test gets its standard streams.
struct RunOptions {
    std::string input;
    bool endlessInput = false;  // input is fed again and again, for as long as the program reads it
    bool holdInputBack = false; // the input pipe stays open, and nothing is written to it
    bool nonBlockingStdin = false;
    std::vector<std::string> arguments;
    bool closeStdin = false;
    bool closeStdout = false;
    std::string stdinPath; // a file to read standard input from, in place of a pipe, opened with stdinFlags
    int stdinFlags = 0;
    std::string stdoutPath;          // a file to write standard output to, in place of a pipe
    unsigned long fileSizeLimit = 0; // the most bytes that file may grow to (RLIMIT_FSIZE, SIGXFSZ ignored); 0 for any
    bool stdoutReaderGone = false;   // nobody reads the standard output pipe
    bool ignoreSigpipe = false;      // the program starts with SIGPIPE ignored
    unsigned long memoryLimit = 0;   // the program's address space limit in bytes (RLIMIT_AS); 0 for none
    std::chrono::milliseconds timeout{10000};
};

struct RunResult {
    std::string out;
    std::string err;
    int exitCode = -1; // -1 unless the program exited
    int signal = 0;    // the signal that ended it, if one did
    bool timedOut = false;
};

// Runs command (a program and its own arguments) plus options.arguments, feeds it options.input
// through a pipe, and collects what it writes. A program that outlives the timeout is killed.
RunResult runProgram(const std::vector<std::string>& command, const RunOptions& options);

// Replaces the calling process (a freshly forked child) with command, found on the PATH.
[[noreturn]] void execCommand(const std::vector<std::string>& command);

#endif
