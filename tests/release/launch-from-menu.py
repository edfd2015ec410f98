#!/usr/bin/env python3
"""Usage: launch-from-menu.py linux PACKAGE.deb ANSWERS DIALOGUE [--screenshot PICTURE.png]
       launch-from-menu.py windows PREFIX CONSOLE_DRIVER.exe ANSWERS DIALOGUE

The survey started as a desktop starts it, on an Xvfb display of its own, answered in the window
that opens, and ended by one key; every process this starts is ended by its id.

linux: installs the Debian package into an empty root folder (dpkg --root) and starts its desktop
entry with gtk-launch, GIO's own launcher, which the menus use, with nothing on PATH but the
package's programs and xterm, the only terminal emulator there: GIO opens the entry's program in
it. The entry's icon must be in the root's hicolor theme. The answers are typed into the window
(xdotool); what the program writes to it (xterm's log) must be the survey's dialogue with the
answers echoed and then the closing prompt; the window must stay while the program waits, one key
must end the program with status 0 (strace, which follows everything gtk-launch starts, tells it)
and the window must close. The package is then purged, and nothing of it may be left. With
--screenshot it also writes a picture of the window, as it shows the closing prompt, to PICTURE.png,
with what the window shows in its text chunk Dialogue.

windows: in the Wine prefix PREFIX, where the Windows Installer package is installed, starts the
Start menu's shortcut with wine start, in a console window of its own as from the Start menu,
and lets CONSOLE_DRIVER.exe answer it and press the key: the console must show the dialogue with
the answers and then the command processor's pause prompt, stay while the program waits, and
close once one key has ended the program with status 0.

DIALOGUE is what the program writes at a pipe for ANSWERS.
"""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "emulators"))

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sample"))

from display import Failure, start_display, stop, wait_for  # noqa: E402
from texts import echoed, questions_and_rest, sample_texts  # noqa: E402

POSIX_PROMPT = sample_texts()["key-prompt"]
# The command processor's pause prompt: Windows' own and Wine's, as the screen shows them, with
# no blank at the end.
WINDOWS_PROMPTS = tuple(sample_texts()[name].rstrip() for name in ("windows-pause", "wine-pause"))
STEP_TIME = 30.0


def run(command, environment=None, **options):
    return subprocess.run(command, env=environment, check=True, timeout=120, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, **options).stdout


def as_root(command):
    return command if os.geteuid() == 0 else ["unshare", "--map-root-user"] + command


def needed(*commands):
    missing = [command for command in commands if shutil.which(command) is None]
    if missing:
        raise Failure("%s needed: apt-get install xvfb xdotool x11-xserver-utils xterm libgtk-3-bin strace wine "
                      "(and x11-apps for a picture)" % " ".join(missing))


def window_gone(environment, *search):
    return subprocess.run(["xdotool", "search"] + list(search), env=environment, stdout=subprocess.DEVNULL,
                          timeout=20).returncode != 0


def png(width, height, rows, dialogue):
    """A PNG picture of rows of RGB bytes, with the dialogue it shows in a text chunk of the keyword
    Dialogue, which README's test compares with the program's."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"tEXt", b"Dialogue\0" + dialogue.encode("latin-1"))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def screenshot(environment, window, picture, dialogue):
    """The window as xwd dumps it (ZPixmap, 32 bits a pixel in a 24-bit visual), as a PNG."""
    dump = subprocess.run(["xwd", "-silent", "-id", window], env=environment, check=True, timeout=20,
                          stdout=subprocess.PIPE).stdout
    header = struct.unpack(">25I", dump[:100])
    header_size, width, height, bytes_per_line, colours = header[0], header[4], header[5], header[12], header[19]
    byte_order, bits = header[7], header[11]
    if bits != 32:
        raise Failure("xwd dumped %d bits a pixel, not 32" % bits)
    start = header_size + colours * 12
    rows = []
    for y in range(height):
        line = dump[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        pixels = [line[x:x + 4] for x in range(0, len(line), 4)]
        # Each pixel is 0x00RRGGBB, in the byte order the dump names (0 least significant first).
        rows.append(b"".join(bytes((p[2], p[1], p[0])) if byte_order == 0 else p[1:] for p in pixels))
    with open(picture, "wb") as written:
        written.write(png(width, height, rows, dialogue))


def desktop_entry(root):
    folder = os.path.join(root, "usr/share/applications")
    entries = os.listdir(folder) if os.path.isdir(folder) else []
    if len(entries) != 1 or not entries[0].endswith(".desktop"):
        raise Failure("the package holds no single desktop entry in /usr/share/applications: %s" % entries)
    with open(os.path.join(folder, entries[0]), encoding="utf-8") as entry:
        icon = re.search(r"^Icon=(.*)$", entry.read(), re.M)
    if icon is None:
        raise Failure("the desktop entry names no icon")
    for place in ("scalable/apps/%s.svg", "48x48/apps/%s.png"):
        if not os.path.isfile(os.path.join(root, "usr/share/icons/hicolor", place % icon.group(1))):
            raise Failure("the entry's icon %s is not in the hicolor theme as %s"
                          % (icon.group(1), place % icon.group(1)))
    return entries[0][: -len(".desktop")]


def xterm_resources(log):
    """xterm logs what the program writes to it into log; a font that reads well in a picture."""
    return ("XTerm*logging: true\nXTerm*logFile: %s\nXTerm*faceName: DejaVu Sans Mono\nXTerm*faceSize: 11\n"
            "XTerm*geometry: 64x12\n" % log)


def program_ended(trace, program):
    """How the traced program ended, as strace says it ("exited with 0", "killed by SIGTERM"), or
    None while it runs."""
    text = open(trace).read()
    started = re.search(r'^(\d+) +execve\("[^"]*/%s".* = 0$' % re.escape(program), text, re.M)
    ended = started and re.search(r"^%s +\+\+\+ ((exited with|killed by) \w+)" % started.group(1), text, re.M)
    return ended.group(1) if ended else None


def install_into_empty_root(package, root):
    """Installs the package with dpkg into root, an empty folder with an empty dpkg database; returns
    the dpkg command for that root."""
    for folder in ("var/lib/dpkg/info", "var/lib/dpkg/updates"):
        os.makedirs(os.path.join(root, folder))
    open(os.path.join(root, "var/lib/dpkg/status"), "w").close()
    dpkg = as_root(["dpkg", "--root=" + root, "--log=/dev/null"])
    run(dpkg + ["--install", package])
    return dpkg


def purge_leaving_nothing(dpkg, root):
    run(dpkg + ["--purge", "accident-survey"])
    left = [os.path.relpath(os.path.join(folder, name), root) for folder, folders, files in os.walk(root)
            for name in folders + files]
    left = [place for place in left if place not in ("var", "var/lib") and not place.startswith("var/lib/dpkg")]
    if left:
        raise Failure("dpkg --purge left %s" % left)
    print("dpkg --purge left nothing of it")


def wait_to_show(shown, text, what):
    try:
        wait_for(lambda: shown() == text, what, STEP_TIME)
    except Failure:
        raise Failure("the window shows %r, not %r" % (shown(), text))


def launch_linux(package, answers, dialogue, picture, work, started):
    needed("Xvfb", "xdotool", "xrdb", "xterm", "gtk-launch", "strace", "dpkg", *(["xwd"] if picture else []))
    root = os.path.join(work, "root")
    dpkg = install_into_empty_root(package, root)
    application = desktop_entry(root)
    # Nothing on PATH but xterm and the package's programs, and nothing of a desktop but the root's.
    terminals = os.path.join(work, "terminals")
    os.makedirs(terminals)
    os.symlink(shutil.which("xterm"), os.path.join(terminals, "xterm"))
    home = os.path.join(work, "home")
    os.makedirs(home)
    display = start_display(started)
    tools = dict(os.environ, DISPLAY=display)
    environment = {"DISPLAY": display, "HOME": home, "PATH": terminals + ":" + os.path.join(root, "usr/bin"),
                   "XDG_DATA_DIRS": os.path.join(root, "usr/share"), "XDG_DATA_HOME": os.path.join(home, "data"),
                   "XDG_CONFIG_HOME": os.path.join(home, "config"), "LANG": "C.UTF-8",
                   "DBUS_SESSION_BUS_ADDRESS": "disabled:"}
    log = os.path.join(work, "xterm.log")
    run(["xrdb", "-load", "-"], tools, input=xterm_resources(log))
    trace = os.path.join(work, "trace")
    started.append(subprocess.Popen([shutil.which("strace"), "-f", "-q", "-e", "trace=execve", "-e", "signal=none",
                                     "-o", trace, shutil.which("gtk-launch"), application], env=environment,
                                    start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    window = wait_for(lambda: run(["xdotool", "search", "--sync", "--onlyvisible", "--class", "xterm"],
                                  tools).split()[0], "a terminal window", STEP_TIME)

    def shown():
        text = open(log, encoding="utf-8", errors="replace").read() if os.path.exists(log) else ""
        return text.replace("\r\n", "\n")
    questions, rest = questions_and_rest(dialogue, len(answers))
    for number, answer in enumerate(answers):
        wait_to_show(shown, echoed(questions[:number], answers[:number]) + questions[number],
                     "the question %r" % questions[number])
        run(["xdotool", "windowfocus", "--sync", window], tools)
        run(["xdotool", "type", "--delay", "20", answer + "\n"], tools)
    wait_to_show(shown, echoed(questions, answers) + rest + POSIX_PROMPT, "the result and the closing prompt")
    print("the window opened by gtk-launch %s shows:\n%s" % (application, shown()))
    if picture:
        screenshot(tools, window, picture, shown())
    time.sleep(1)
    if program_ended(trace, "accident-survey") is not None or window_gone(tools, "--class", "xterm"):
        raise Failure("the window closed before a key was pressed")
    print("it stays open while the program waits")
    run(["xdotool", "windowfocus", "--sync", window, "key", "x"], tools)
    status = wait_for(lambda: program_ended(trace, "accident-survey"), "the program's end", STEP_TIME)
    wait_for(lambda: window_gone(tools, "--class", "xterm"), "the window to close", STEP_TIME)
    if status != "exited with 0":
        raise Failure("one key ended the program, which %s, not with status 0" % status)
    print("one key ended the program with status 0, and the window closed")
    purge_leaving_nothing(dpkg, root)


def launch_windows(prefix, driver, answers_file, answers, dialogue, started):
    needed("Xvfb", "xdotool", "wine", "wineserver")
    # The Start menu of all users, where a package for the whole machine puts it, or the user's own,
    # where Wine puts it.
    shortcuts = [path for menu in ("ProgramData", "users/*/AppData/Roaming") for path in
                 glob.glob(os.path.join(prefix, "drive_c", menu, "Microsoft/Windows/Start Menu/Programs/*.lnk"))]
    if len(shortcuts) != 1:
        raise Failure("the Start menu holds %s, not one shortcut" % shortcuts)
    shortcut = "C:\\" + os.path.relpath(shortcuts[0], os.path.join(prefix, "drive_c")).replace("/", "\\")
    environment = {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=",
                   "PATH": os.environ["PATH"], "HOME": os.environ.get("HOME", "/root"),
                   "DISPLAY": start_display(started)}
    # A Wine server started with no display (as the one that installed the package was) opens no
    # console window for the shortcut's program, which then never runs: the server is started anew
    # by a command that has the display. It may outlive that command, so it must not hold this
    # test's pipes open.
    restart_server(environment)
    try:
        answer_shortcut(shortcut, environment, driver, answers_file, answers, dialogue)
    finally:
        # The other tests in the prefix run on a server with no display, kept up as they expect.
        headless = dict(environment)
        del headless["DISPLAY"]
        restart_server(headless, "-p120")


def restart_server(environment, *options):
    for command in (["wineserver", "-k"], ["wineserver"] + list(options)):
        subprocess.run(command, env=environment, timeout=120, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


def answer_shortcut(shortcut, environment, driver, answers_file, answers, dialogue):
    subprocess.run(["wine", "start", shortcut], env=environment, check=True, timeout=120, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    print("started %s" % shortcut)
    said = run(["wine", driver, "accident-survey.exe", "Z:" + os.path.abspath(answers_file).replace("/", "\\"),
                os.path.commonprefix(WINDOWS_PROMPTS)], environment).replace("\r\n", "\n").rstrip("\n").split("\n")
    screen, waited, ended = "\n".join(said[:-2]), said[-2], said[-1]
    print("the console window shows:\n%s" % screen)
    questions, rest = questions_and_rest(dialogue, len(answers))
    shown = echoed(questions, answers) + rest.rstrip("\n")
    if screen not in [shown + "\n" + prompt for prompt in WINDOWS_PROMPTS]:
        raise Failure("the console shows %r, not %r and the pause prompt" % (screen, shown))
    if waited != "still waiting after a second":
        raise Failure("the console did not stay while the program waited: it %s" % waited)
    if ended != "status 0":
        raise Failure("one key ended the program with %s, not status 0" % ended)
    print("it stays while the program waits; one key ended the program with status 0")
    wait_for(lambda: window_gone(environment, "--name", "accident-survey"), "the console window to close", STEP_TIME)
    print("and the console window closed")


def main(arguments):
    started = []
    work = tempfile.mkdtemp()
    try:
        if arguments[0] == "linux":
            package, answers_file, dialogue_file = arguments[1:4]
            picture = arguments[5] if arguments[4:5] == ["--screenshot"] else None
            launch_linux(os.path.abspath(package), open(answers_file).read().splitlines(), open(dialogue_file).read(),
                         picture, work, started)
        else:
            prefix, driver, answers_file, dialogue_file = arguments[1:5]
            launch_windows(prefix, driver, answers_file, open(answers_file).read().splitlines(),
                           open(dialogue_file).read(), started)
    except (Failure, ValueError, subprocess.CalledProcessError, subprocess.TimeoutExpired) as failure:
        output = getattr(failure, "output", None)
        print("FAILED %s%s" % (failure, "\n" + output if output else ""))
        return 1
    finally:
        for process in reversed(started):
            stop(process)
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
