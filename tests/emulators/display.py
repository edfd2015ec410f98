"""An X display of a test's own, and the processes that a test starts on it: what the tests that
run programs in real windows under Xvfb share."""
import os
import signal
import subprocess
import time


class Failure(Exception):
    pass


def wait_for(test, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = test()
        if found:
            return found
        time.sleep(0.01)
    raise Failure("timed out waiting for " + what)


def start_display(started):
    """Starts an Xvfb of its own, added to started, and returns its display's name."""
    readable, writable = os.pipe()
    # -noreset: the server keeps what a client set (a keymap, resources) once that client is gone.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(writable), "-noreset", "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=[writable], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(xvfb)
    os.close(writable)
    with os.fdopen(readable) as display:
        number = display.readline().strip()
    if not number:
        raise Failure("Xvfb did not start")
    return ":" + number


def stop(process):
    """Ends a process that this started, by its id, with everything it started in its session."""
    for signal_number in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, signal_number)
        except (ProcessLookupError, PermissionError):
            try:
                process.send_signal(signal_number)
            except ProcessLookupError:
                pass
        try:
            process.wait(timeout=5)
            return
        except subprocess.TimeoutExpired:
            continue
