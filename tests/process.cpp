/*
 * Runs a command in a child process with prepared standard streams and gathers its output and its
 * ending into one RunResult. runProgram makes three pipes and forks; the child goes through
 * execChild into execCommand, which does not return, while the parent polls. One loop feeds input,
 * drains both outputs and looks for the exit, so that neither process waits forever on a full
 * pipe. A descriptor of -1 means closed: poll skips it, and the loop's condition depends on it.
 */
#include "process.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe() {
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) {
        throw std::runtime_error("pipe failed");
    }
    for (const int end : ends) {
        // The dup2 copies made in the child do not carry this flag, so they alone outlive exec.
        // Without it the program would hold the write end of its own input pipe and never meet end
        // of file.
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    return {ends[0], ends[1]};
}

void closeFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

[[noreturn]] void execChild(const std::vector<std::string>& argv, const RunOptions& options, const Pipe& in,
                            const Pipe& out, const Pipe& err) {
    // The test process ignores SIGPIPE; the program must meet a closed pipe as it would anywhere else.
    std::signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL);
    if (!options.stdinPath.empty()) {
        const int file = open(options.stdinPath.c_str(), options.stdinFlags);
        dup2(file, STDIN_FILENO);
    } else {
        dup2(in.read, STDIN_FILENO);
    }
    if (options.nonBlockingStdin) {
        fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK);
    }
    if (options.memoryLimit != 0) {
        const rlimit limit{options.memoryLimit, options.memoryLimit};
        setrlimit(RLIMIT_AS, &limit);
    }
    dup2(err.write, STDERR_FILENO);
    if (!options.stdoutPath.empty()) {
        const int file = open(options.stdoutPath.c_str(), O_WRONLY);
        dup2(file, STDOUT_FILENO);
        if (options.fileSizeLimit != 0) {
            const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, SIG_IGN);
        }
    } else {
        dup2(out.write, STDOUT_FILENO);
    }
    if (options.closeStdin) {
        close(STDIN_FILENO);
    }
    if (options.closeStdout) {
        close(STDOUT_FILENO);
    }
    execCommand(argv);
}

void recordStatus(int status, RunResult& result) {
    if (WIFEXITED(status)) {
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

// Moves whatever a descriptor has to offer into text; closes it at end of file.
void drain(int& fd, std::string& text) {
    std::array<char, 65536> buffer{};
    const ssize_t count = read(fd, buffer.data(), buffer.size());
    if (count > 0) {
        text.append(buffer.data(), static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
        closeFd(fd);
    }
}

// On an empty pipe the non-blocking read fails with EAGAIN, which drain treats like end of file,
// so the loop ends even while another process holds the write end.
void drainAvailable(int& fd, std::string& text) {
    if (fd >= 0) {
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    while (fd >= 0) {
        drain(fd, text);
    }
}

// Offers what is left of the input; a write may take part of it. If 4096 of 10000 bytes go in,
// written is 4096 and the next call offers 5904. Endless input starts over at 0, so only a failed
// write closes its pipe.
void feed(int& fd, const RunOptions& options, std::size_t& written) {
    const std::string& input = options.input;
    const ssize_t count = write(fd, input.data() + written, input.size() - written);
    if (count > 0) {
        written += static_cast<std::size_t>(count);
    }
    if (written == input.size() && options.endlessInput) {
        written = 0;
    } else if (count < 0 || written == input.size()) {
        closeFd(fd);
    }
}

} // namespace

void execCommand(const std::vector<std::string>& command) {
    std::vector<char*> args;
    args.reserve(command.size() + 1);
    for (const std::string& arg : command) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::perror("exec");
    // Leaves without running exit handlers or flushing stdio buffers that fork copied from the
    // parent.
    _exit(127);
}

RunResult runProgram(const std::vector<std::string>& command, const RunOptions& options) {
    std::vector<std::string> argv = command;
    argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
    Pipe in = makePipe();
    Pipe out = makePipe();
    Pipe err = makePipe();
    // Writing to a program that has gone must fail with EPIPE, which makes feed close the pipe,
    // and not kill the test process.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        execChild(argv, options, in, out, err);
    }
    closeFd(in.read);
    closeFd(out.write);
    closeFd(err.write);
    // A blocking write could wait on a program that is itself waiting for its output to be read.
    fcntl(in.write, F_SETFL, O_NONBLOCK);
    if (options.stdoutReaderGone) {
        closeFd(out.read);
    }

    RunResult result;
    std::size_t written = 0;
    if (options.input.empty() && !options.holdInputBack) {
        closeFd(in.write);
    }
    const auto deadline = Clock::now() + options.timeout;
    bool exited = false;
    while (!exited || out.read >= 0 || err.read >= 0) {
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            result.timedOut = true;
            break;
        }
        const int feeding = options.holdInputBack ? -1 : in.write;
        std::array<pollfd, 3> fds{{{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {feeding, POLLOUT, 0}}};
        // The 20 ms limit bounds how late an exit is noticed when no descriptor has anything to
        // report.
        poll(fds.data(), fds.size(), 20);
        if (fds[0].revents != 0) {
            drain(out.read, result.out);
        }
        if (fds[1].revents != 0) {
            drain(err.read, result.err);
        }
        if (fds[2].revents != 0) {
            feed(in.write, options, written);
        }
        int status = 0;
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            recordStatus(status, result);
            // A helper the program started may hold its pipes open; what the program wrote is there already.
            drainAvailable(out.read, result.out);
            drainAvailable(err.read, result.err);
        }
    }
    closeFd(in.write);
    closeFd(out.read);
    closeFd(err.read);
    // The loop can time out only before the child was reaped, so this wait collects it; exitCode
    // and signal keep their defaults.
    if (result.timedOut) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return result;
}
