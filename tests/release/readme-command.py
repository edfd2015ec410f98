#!/usr/bin/env python3
"""Usage: readme-command.py README DIST DOWNLOAD ANSWERS DIALOGUE

Runs the command that README gives for DOWNLOAD (the one line of a code block that ends with the
download's name, as README names it for its version) in DIST, with the lines of ANSWERS on its
standard input, and checks that it writes exactly DIALOGUE and ends with status 0: the command
works as README says.
"""

import subprocess
import sys


def readme_command(readme, download):
    stem = download.split("-")[0]
    found = [line for line in open(readme, encoding="utf-8").read().split("\n")
             if line.startswith(("node ", "wasmtime ")) and line.rstrip().endswith(".wasm") and stem in line]
    if len(found) != 1:
        raise SystemExit("README has %d commands that run a WASI download, not one" % len(found))
    words = found[0].rsplit(" ", 1)
    return words[0] + " ./" + download


def main(arguments):
    readme, dist, download, answers, dialogue = arguments
    command = readme_command(readme, download)
    done = subprocess.run(command, shell=True, cwd=dist, input=open(answers, "rb").read(), capture_output=True,
                          timeout=60, check=False)
    expected = open(dialogue, "rb").read()
    failures = []
    if done.stdout != expected:
        failures.append("wrote %r\n  not %r" % (done.stdout, expected))
    if done.returncode != 0 or done.stderr:
        failures.append("ended with status %d and %r on standard error" % (done.returncode, done.stderr))
    for failure in failures:
        print("README's command %s %s" % (command, failure))
    if not failures:
        print("README's command for %s runs the survey" % download)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
