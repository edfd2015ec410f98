#!/usr/bin/env python3
"""Usage: suspend.py PROGRAM SAMPLE_FOLDER [SHELL...]

Ctrl+Z at the closing wait, in real interactive shells, as a person uses them: each SHELL (all of
those below if none is named) runs at a pseudo-terminal of its own; the survey is answered with
the sample's answers, typed as its questions show; at the closing prompt Ctrl+Z must stop the
program, with the shell's own settings on the terminal while it is stopped; fg must show the
prompt again; a key must then end the program with status 0 and the shell's settings. A shell
that is not installed is reported, not failed. Exits 0 if every installed shell passed, 1 if one
did not, 77 (skipped) if none is installed. Every process it starts is ended by its id, and each
step gives up after ten seconds."""
import os
import platform
import pty
import select
import shutil
import signal
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sample"))

from texts import questions_and_rest, sample_texts  # noqa: E402

PROMPT = sample_texts()["key-prompt"]
READY = "READY> "
STEP_SECONDS = 10

# name: the command that starts the shell interactive, with RC (which sets the prompt, as some
# shells take none from the environment for root) for its start-up file and none of the user's,
# and the variable that holds the last command's status.
POSIX_STATUS = "$?"
SHELLS = {
    "bash": (["bash", "--noprofile", "--rcfile", "RC", "-i"], POSIX_STATUS),
    "dash": (["dash", "-i"], POSIX_STATUS),
    "mksh": (["mksh", "-i"], POSIX_STATUS),
    "ksh93": (["ksh93", "-i"], POSIX_STATUS),
    "zsh": (["zsh", "-f", "-i"], POSIX_STATUS),
    "yash": (["yash", "--rcfile=RC", "-i"], POSIX_STATUS),
    "busybox": (["busybox", "sh", "-i"], POSIX_STATUS),
    "fish": (["fish", "--no-config", "-C", "function fish_prompt; echo -n 'READY> '; end", "-i"], "$status"),
    "tcsh": (["tcsh", "-i"], "$status"),  # with the .tcshrc of HOME
    # bash in hosts between it and the terminal: script's pseudo-terminal, and a terminal that
    # says it is dumb.
    "bash-in-script": (["script", "-qfc", "bash --noprofile --rcfile RC -i", "/dev/null"], POSIX_STATUS),
    "bash-term-dumb": (["env", "TERM=dumb", "bash", "--noprofile", "--rcfile", "RC", "-i"], POSIX_STATUS),
}


class Failure(Exception):
    pass


class Terminal:
    """A shell at a pseudo-terminal, and everything the terminal has shown."""

    def __init__(self, command, home):
        rc = os.path.join(home, "rc")
        with open(rc, "w") as start_up:
            start_up.write("PS1='%s' YASH_PS1='%s'\n" % (READY, READY))
        with open(os.path.join(home, ".tcshrc"), "w") as start_up:
            start_up.write("set prompt='%s'\n" % READY)
        command = [word.replace("RC", rc) for word in command]
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "ENV": rc,
                       "TERM": "xterm", "PS1": READY, "LC_ALL": "C.UTF-8"}
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.execvpe(command[0], command, environment)
        self.screen = ""
        self.seen = 0

    def read_more(self, deadline, wanted):
        """Reads what the terminal shows next; fails once the deadline has passed or the terminal
        has closed, naming what was wanted."""
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([self.master], [], [], left)[0]:
            raise Failure("%r never showed; the terminal shows %r" % (wanted, self.screen[self.seen:]))
        try:
            self.screen += os.read(self.master, 4096).decode("utf-8", "replace")
        except OSError:
            raise Failure("the terminal closed before %r showed: %r" % (wanted, self.screen[self.seen:]))

    def wait_for(self, text, or_fail_at=None):
        """Reads until text shows after what earlier calls found. With or_fail_at, fails at once
        where that shows first, without text before it: where text was to end, something else did."""
        deadline = time.monotonic() + STEP_SECONDS
        while text not in self.screen[self.seen:]:
            if or_fail_at is not None and or_fail_at in self.screen[self.seen:]:
                raise Failure("%r was to show; the terminal shows %r" % (text, self.screen[self.seen:]))
            self.read_more(deadline, text)
        self.seen = self.screen.index(text, self.seen) + len(text)

    def shows_next(self, text):
        """Reads until text shows right after what earlier calls found, and nothing else first; a
        byte that differs fails at once."""
        deadline = time.monotonic() + STEP_SECONDS
        while not self.screen[self.seen:].startswith(text):
            shown = self.screen[self.seen:self.seen + len(text)]
            if not text.startswith(shown):
                raise Failure("%r was to show next; the terminal shows %r" % (text, self.screen[self.seen:]))
            self.read_more(deadline, text)
        self.seen += len(text)

    def type(self, keys):
        os.write(self.master, keys.encode())

    def settings(self):
        return termios.tcgetattr(self.master)

    def reading_settings(self):
        """The settings once the terminal's foreground process waits for input in a system call:
        the settings that a shell keeps while it reads a command line, which it puts on the
        terminal around its prompt, before or after the prompt shows."""
        deadline = time.monotonic() + STEP_SECONDS
        while not waits_for_input(os.tcgetpgrp(self.master)):
            if time.monotonic() > deadline:
                raise Failure("the shell never came to wait for a command line")
            time.sleep(0.01)
        return self.settings()

    def close(self):
        for process in (-self.pid, self.pid):
            try:
                os.kill(process, signal.SIGKILL)
            except OSError:
                pass
        os.close(self.master)
        os.waitpid(self.pid, 0)


def processes():
    """Each process's id, name, state and parent."""
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as stat:
                head, tail = stat.read().rsplit(")", 1)
            fields = tail.split()
            yield int(entry), head.split("(", 1)[1], fields[0], int(fields[1])
        except (OSError, IndexError, ValueError):
            continue


# The system calls that wait for input (read, poll, select, pselect6, ppoll), by the numbers that
# /proc/PID/syscall gives them on each CPU.
WAITING_CALLS = {"x86_64": {"0", "7", "23", "270", "271"}, "aarch64": {"63", "72", "73"}}


def waits_for_input(process):
    """Whether the process sleeps in a system call that waits for input."""
    try:
        with open("/proc/%d/syscall" % process) as call, open("/proc/%d/stat" % process) as stat:
            return (call.read().split()[0] in WAITING_CALLS[platform.machine()]
                    and stat.read().rsplit(")", 1)[1].split()[0] == "S")
    except (OSError, IndexError):
        return False


def program_state(terminal):
    """The state (T stopped, S sleeping, ...) of the program, found among the shell's descendants."""
    table = list(processes())
    parents = {pid: parent for pid, _, _, parent in table}
    for pid, name, state, parent in table:
        while parent not in (0, 1, terminal.pid):
            parent = parents.get(parent, 0)
        if name == "accident-survey" and parent == terminal.pid:
            return state
    return "?"


def wait_for_state(terminal, state):
    deadline = time.monotonic() + STEP_SECONDS
    while program_state(terminal) != state:
        if time.monotonic() > deadline:
            raise Failure("the program's state is %s, not %s" % (program_state(terminal), state))
        time.sleep(0.01)


def answer_the_survey(terminal, sample):
    """Types the sample's answers, each once its question shows, and reads the report and the
    prompt. The shell may write what it likes before the program's first question, which ends
    where the first ": " does; from there on the terminal shows the program's dialogue and the
    echo of the answers alone, and the first byte that differs fails."""
    with open(os.path.join(sample, "answers")) as answers, open(os.path.join(sample, "dialogue")) as dialogue:
        typed = answers.read().split()
        questions, rest = questions_and_rest(dialogue.read(), len(typed))
    terminal.wait_for(questions[0], or_fail_at=": ")
    for number, answer in enumerate(typed):
        terminal.type(answer + "\r")
        after = questions[number + 1] if number + 1 < len(questions) else rest.replace("\n", "\r\n") + PROMPT
        terminal.shows_next(answer + "\r\n" + after)


def check_shell(program, sample, shell, home):
    command, status = shell
    terminal = Terminal(command, home)
    try:
        terminal.wait_for(READY)
        shells = terminal.reading_settings()
        terminal.type("'%s'\r" % program)
        answer_the_survey(terminal, sample)
        terminal.type("\x1a")
        wait_for_state(terminal, "T")
        terminal.wait_for(READY)
        stopped = terminal.reading_settings()
        if stopped != shells:
            raise Failure("stopped, the terminal does not have the shell's settings: %r, not %r" % (stopped, shells))
        terminal.type("fg\r")
        terminal.wait_for(PROMPT)
        wait_for_state(terminal, "S")
        terminal.type("x")
        terminal.wait_for(READY)
        terminal.type("echo status=%s\r" % status)
        terminal.wait_for("status=0")
        terminal.wait_for(READY)
        if terminal.reading_settings() != shells:
            raise Failure("ended, the terminal does not have the shell's settings")
    finally:
        terminal.close()


def main(args):
    program, sample = os.path.abspath(args[0]), os.path.abspath(args[1])
    names = args[2:] or list(SHELLS)
    failed = tested = 0
    with tempfile.TemporaryDirectory() as home:
        for name in names:
            if shutil.which(SHELLS[name][0][0]) is None:
                print("%s: not installed" % name)
                continue
            tested += 1
            try:
                check_shell(program, sample, SHELLS[name], home)
                print("%s: passed" % name)
            except Failure as failure:
                failed += 1
                print("%s: FAILED: %s" % (name, failure))
    if tested == 0:
        return 77
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
