#!/usr/bin/env python3
"""Usage: check-contributing-commands.py BUILD GUIDE...

Every ctest command that the developers' guides give (CONTRIBUTING.md and the guides it links)
must run as printed and test something: none may
hold Markdown's \\| (a | escaped for a table, which a shell passes on as it is, so that the
pattern matches nothing), each one that picks tests by name or label says --no-tests=error, so
that it fails where it picks none, and each one run in the README's build (--test-dir build)
picks at least one of the tests of BUILD, that build.
"""

import re
import shlex
import subprocess
import sys

PICKS = ("-R", "-L", "-LE", "-E")


def commands(markdown):
    """The ctest commands of the text: each line of a code block, and each code span, that is one,
    with its blanks made one; a command after && on a line counts as its own."""
    found = []
    for block in re.findall(r"^```[^\n]*\n(.*?)^```", markdown, re.MULTILINE | re.DOTALL):
        for line in block.splitlines():
            found += [part.strip() for part in line.split("&&")]
    found += re.findall(r"`([^`\n]*(?:\n[^`\n]+)*)`", re.sub(r"^```.*?^```", "", markdown, flags=re.MULTILINE | re.DOTALL))
    return [re.sub(r"\s+", " ", command) for command in found if re.match(r"\s*ctest\s", command)]


def problems(command):
    found = []
    if "\\|" in command:
        found.append("holds \\|, which the shell passes on as it is")
    words = shlex.split(command)
    if any(word in PICKS for word in words) and "--no-tests=error" not in words:
        found.append("picks tests without --no-tests=error, so it passes where it picks none")
    return found


def picked(command, build):
    """How many of the build's tests the command picks, listed (-N) rather than run."""
    words = shlex.split(command)[1:]
    at = words.index("--test-dir")
    words[at + 1] = build
    words = [word for word in words if not word.startswith("-j") and word != "--output-on-failure"]
    listed = subprocess.run(["ctest", "-N", *words], capture_output=True, text=True, timeout=60)
    total = re.search(r"Total Tests: (\d+)", listed.stdout)
    return int(total.group(1)) if total else 0


def main(build, *guides):
    found = []
    for guide in guides:
        with open(guide, encoding="utf-8") as file:
            found += commands(file.read())
    failures = []
    for command in found:
        failures += ["%s: %s" % (command, problem) for problem in problems(command)]
        words = shlex.split(command)
        if "--test-dir" in words and words[words.index("--test-dir") + 1] == "build" and picked(command, build) == 0:
            failures.append("%s: picks no test of the README's build" % command)
    print("%d ctest commands read from %s" % (len(found), ", ".join(guides)))
    for failure in failures:
        print(failure)
    return 1 if failures or not found else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
