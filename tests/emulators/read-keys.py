#!/usr/bin/env python3
"""Usage: read-keys.py FILE

Reads the terminal on standard input, without echo and one byte at a time, until nothing has come
for a moment, and writes what came to FILE in hexadecimal. FILE.ready is made once it reads. Input
typed before it started is read too: the terminal's settings change without a flush."""
import os
import select
import sys
import termios
import time

QUIET = 0.2  # seconds of nothing that end the reading
LONGEST = 1.0  # seconds it waits at most: a key's bytes come within milliseconds

terminal = sys.stdin.fileno()
found = termios.tcgetattr(terminal)
raw = termios.tcgetattr(terminal)
raw[0] &= ~(termios.ICRNL | termios.IXON)
raw[3] &= ~(termios.ICANON | termios.ECHO | termios.ISIG | termios.IEXTEN)
raw[6][termios.VMIN] = 0
raw[6][termios.VTIME] = 0
termios.tcsetattr(terminal, termios.TCSANOW, raw)
try:
    open(sys.argv[1] + ".ready", "w").close()
    came = b""
    deadline = time.monotonic() + LONGEST
    while time.monotonic() < deadline:
        readable, _, _ = select.select([terminal], [], [], QUIET)
        if not readable:
            if came:
                break
            continue
        came += os.read(terminal, 256)
finally:
    termios.tcsetattr(terminal, termios.TCSANOW, found)
with open(sys.argv[1] + ".new", "w") as record:
    record.write(came.hex())
os.rename(sys.argv[1] + ".new", sys.argv[1])
