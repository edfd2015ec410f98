#!/usr/bin/env python3
"""Usage: press-keys.py PROGRAM [TERMINAL...]

The closing wait in real terminal emulators under Xvfb, with keys pressed through the X server
as a person presses them (xdotool). Each TERMINAL names one of the setups below (all of them if
none is named); they run side by side, each on a display of its own. In each, real bash
runs the survey (tests/emulators/in-terminal.sh); for every key of the table this answers the
survey, waits for the prompt, presses the key and at once a z after it, and checks that the
program ended with status 0, left exactly the z for the shell and put the terminal's settings
back. A key that the terminal keeps for itself (it sends nothing) is reported, not failed, and so
is a terminal that is not installed. Exits 0 if every key passed, 1 if one did not, 77 (skipped)
if none of the terminals, Xvfb, xdotool or xmodmap is installed. Every process it starts is ended by its id."""
import os
import shutil
import subprocess
import sys
import tempfile
import termios
import threading
import time

from display import Failure, start_display, stop, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
UTF8 = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
XTERM = ["xterm", "-geometry", "80x24+0+0"]

# name: the terminal's command before the command it runs, its environment, and what bash
# writes to it first.
TERMINALS = {
    "xterm": (XTERM + ["-e"], UTF8, ""),
    "xterm-unmodified-function-keys": (XTERM + ["-xrm", "XTerm*modifyFunctionKeys: 0", "-e"], UTF8, ""),
    "xterm-application-keypad": (XTERM + ["-e"], UTF8, "\\e[?1h\\e="),
    "xterm-c-locale": (XTERM + ["-e"], {"LANG": "C", "LC_ALL": "C"}, ""),
    "rxvt-unicode": (["urxvt", "-geometry", "80x24+0+0", "-e"], UTF8, ""),
    "st": (["stterm", "-g", "80x24+0+0", "-e"], UTF8, ""),
    "xfce4-terminal": (["xfce4-terminal", "--disable-server", "--geometry", "80x24+0+0", "-x"], UTF8, ""),
    "konsole": (["konsole", "--nofork", "-e"], UTF8, ""),
}

BASE_KEYS = ["a", "Return", "Escape", "Up", "Down", "Left", "Right", "Home", "End", "Prior", "Next",
             "Insert", "Delete"] + ["F%d" % n for n in range(1, 13)]
KEYS = ([modifier + key for modifier in ("", "shift+", "ctrl+", "alt+") for key in BASE_KEYS]
        + ["KP_Enter", "KP_Add", "KP_Divide", "KP_5", "KP_Home", "eacute", "EuroSign"])
# What a key sends, in hexadecimal, that is also the start of a longer key: Escape, Alt+Escape (in
# a one-byte locale, where xterm sets Alt's high bit, the 8-bit CSI) and st's Ctrl+Delete (ESC [ M,
# the start of a legacy mouse report) are told from one only after a moment of nothing.
ALONE = {"1b", "1b1b", "9b", "1b5b4d"}
MARKER = "z"
# Characters that the X server's keymap lacks. For such a key xdotool binds a spare key code to it
# just for its press, and a busy terminal may take the press before the new keymap: it then
# sends something else. They are bound here once, before the terminal starts, and the keymap is
# read back to confirm it holds them, so that xdotool finds them there.
CHARACTERS = ["eacute", "EuroSign"]
QUIET_TIME = 0.3  # seconds: three times the program's quiet time after ESC (src/key_posix.h)


def read_when_there(path, timeout=20.0):
    wait_for(lambda: os.path.exists(path), path, timeout)
    with open(path) as file:
        return file.read().strip()


def bind_characters(display):
    """Binds each of CHARACTERS to a key code that has nothing bound, and confirms the keymap."""
    environment = dict(os.environ, DISPLAY=display)

    def keymap():
        return subprocess.run(["xmodmap", "-pke"], env=environment, check=True, timeout=20,
                              stdout=subprocess.PIPE, text=True).stdout.splitlines()
    spare = [line.split()[1] for line in keymap() if line.split()[2:] == ["="]]
    if len(spare) < len(CHARACTERS):
        raise Failure("the X keymap has no spare key codes for " + " ".join(CHARACTERS))
    for character, keycode in zip(CHARACTERS, reversed(spare)):
        subprocess.run(["xmodmap", "-e", "keycode %s = %s" % (keycode, character)], env=environment, check=True,
                       timeout=20)
    bound = {symbol for line in keymap() for symbol in line.split()[3:]}
    missing = [character for character in CHARACTERS if character not in bound]
    if missing:
        raise Failure("the X keymap does not hold " + " ".join(missing) + " after xmodmap bound them")


class Session:
    """The terminal with bash in it, and the commands it takes."""

    def __init__(self, name, program, work, display, started):
        command, environment, setup = TERMINALS[name]
        self.work = work
        self.environment = dict(os.environ, DISPLAY=display, **environment)
        os.mkfifo(os.path.join(work, "control"))
        terminal = subprocess.Popen(command + ["bash", "--norc", "--noprofile", os.path.join(HERE, "in-terminal.sh"),
                                               work, program, setup], env=self.environment,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        started.append(terminal)
        self.tty = read_when_there(os.path.join(work, "tty"))
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--pid", str(terminal.pid)).split()[0]
        self.count = 0

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool"] + list(arguments), env=self.environment, check=True, timeout=20,
                              stdout=subprocess.PIPE, text=True).stdout

    # A key that the terminal keeps may open a window of its own (xfce4-terminal's F1 its help), so
    # the terminal is given the keyboard again before each key.
    def press(self, *keys):
        self.xdotool("windowfocus", "--sync", self.window)
        self.xdotool("key", *keys)

    def say(self, line):
        def opened():
            try:
                return os.open(os.path.join(self.work, "control"), os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                return None
        control = wait_for(opened, "bash in the terminal to take a command")
        os.write(control, (line + "\n").encode())
        os.close(control)

    def settings(self):
        terminal = os.open(self.tty, os.O_RDWR | os.O_NOCTTY)
        try:
            return termios.tcgetattr(terminal)
        finally:
            os.close(terminal)

    def in_single_key_mode(self):
        return self.settings()[3] & (termios.ICANON | termios.ECHO) == 0

    def sent_by(self, key):
        self.count += 1
        name = "probe%d" % self.count
        self.say("probe " + name)
        read_when_there(os.path.join(self.work, name + ".sent.ready"))
        self.press(key)
        return read_when_there(os.path.join(self.work, name + ".sent"))

    def survey_ended_by(self, key, sent):
        self.count += 1
        name = "survey%d" % self.count
        self.say("survey " + name)
        self.xdotool("windowfocus", "--sync", self.window)
        self.xdotool("type", "--delay", "10", "3\n1\n4\n1\n5\n")
        wait_for(self.in_single_key_mode, "the prompt's single-key mode")
        if sent in ALONE:
            self.press(key)
            time.sleep(QUIET_TIME)
            self.press(MARKER)
        else:
            self.press(key, MARKER)
        left = read_when_there(os.path.join(self.work, name + ".left"))
        status, same = read_when_there(os.path.join(self.work, name + ".result")).split()
        return left, status, same


def check(name, program, report):
    """Presses every key in the terminal called name; report gets its lines, and the failures."""
    started = []
    work = tempfile.mkdtemp(prefix="accident-survey-" + name + "-")
    kept = []
    try:
        display = start_display(started)
        bind_characters(display)
        session = Session(name, program, work, display, started)
        for key in KEYS:
            sent = session.sent_by(key)
            if not sent:
                kept.append(key)
                continue
            left, status, same = session.survey_ended_by(key, sent)
            line = "%s: %-12s sends %-24s left %-8s status %s, settings %s" % (
                name, key, sent, left or "nothing", status, same)
            report["lines"].append(line)
            if left != MARKER.encode().hex() or status != "0" or same != "same":
                report["failures"].append(line)
        session.say("quit")
    except (Failure, subprocess.SubprocessError, OSError) as error:
        report["failures"].append("%s: %s" % (name, error))
    finally:
        for process in reversed(started):
            stop(process)
        shutil.rmtree(work, ignore_errors=True)
    if kept:
        report["lines"].append("%s keeps these keys for itself (they send nothing): %s" % (name, " ".join(kept)))
    report["lines"].append("%s: %d keys passed, %d failed, %d kept by the terminal" % (
        name, len(KEYS) - len(kept) - len(report["failures"]), len(report["failures"]), len(kept)))


def main():
    program = os.path.abspath(sys.argv[1])
    names = sys.argv[2:] or list(TERMINALS)
    if shutil.which("Xvfb") is None or shutil.which("xdotool") is None or shutil.which("xmodmap") is None:
        print("skipped: Xvfb, xdotool or xmodmap is not installed")
        return 77
    installed = [name for name in names if shutil.which(TERMINALS[name][0][0])]
    for name in names:
        if name not in installed:
            print("skipped %s: %s is not installed" % (name, TERMINALS[name][0][0]))
    if not installed:
        return 77
    reports = {name: {"lines": [], "failures": []} for name in installed}
    runs = [threading.Thread(target=check, args=(name, program, reports[name])) for name in installed]
    for run in runs:
        run.start()
    for run in runs:
        run.join()
    failures = [failure for name in installed for failure in reports[name]["failures"]]
    for name in installed:
        print("\n".join(reports[name]["lines"]))
    for failure in failures:
        print("FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
