#ifndef ACCIDENT_SURVEY_TESTS_PROCESS_H
#define ACCIDENT_SURVEY_TESTS_PROCESS_H

#include <chrono>
#include <string>
#include <vector>

// How the program under test gets its standard streams.
struct RunOptions {
    std::string input;
    std::vector<std::string> arguments;
    bool closeStdin = false;
    bool closeStdout = false;
    std::string stdoutPath; // a file to write standard output to, in place of a pipe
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
