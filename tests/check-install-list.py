#!/usr/bin/env python3
"""Usage: check-install-list.py ROOT

Every program that the build and the tests look up by name (CMake's find_program, a script's
command -v) comes from a Debian package that .ci/run installs: one that its list names, one that
those depend on (a recommendation does not count: .ci/run installs without them), or one that
every Debian system has. Run after .ci/run has installed its list, so that each program found
here names its package; a program looked up but not installed fails too.
"""

import os
import re
import shutil
import subprocess
import sys

FIND_PROGRAM = re.compile(r"find_program\(\s*\w+\s+(?:NAMES\s+)?([^\s)]+)")
COMMAND_V = re.compile(r"command -v ([A-Za-z0-9_.+-]+)")
# The program under test, which the tests look for where it was installed.
OWN = {"accident-survey"}


def tracked(root):
    return subprocess.run(["git", "-C", root, "ls-files"], capture_output=True, text=True, check=True).stdout.split()


def looked_up(root):
    """Each program's name, with the first file that looks it up."""
    names = {}
    for path in tracked(root):
        pattern = FIND_PROGRAM if path.endswith((".cmake", "CMakeLists.txt")) else COMMAND_V
        if pattern is COMMAND_V and path.startswith(("LICENSES/", "doc/", "packaging/icons/")):
            continue
        try:
            with open(os.path.join(root, path), encoding="utf-8") as file:
                text = file.read()
        except UnicodeDecodeError:
            continue
        for name in pattern.findall(text):
            if "$" not in name and name not in OWN:
                names.setdefault(name, path)
    return names


def install_list(run_script):
    """The packages that .ci/run's install_missing calls name."""
    joined = run_script.replace("\\\n", " ")
    packages = set()
    for call in re.findall(r"^\s*(?:[^#\n]*\|\| )?install_missing ([^\n]+)", joined, re.MULTILINE):
        packages.update(word.split(":")[0] for word in call.split() if not word.startswith(("$", '"')))
    return packages


def installed_with(packages):
    """The packages and everything they depend on, as installed here."""
    listed = subprocess.run(["apt-cache", "depends", "--recurse", "--installed", "--no-recommends", "--no-suggests",
                             "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances", *sorted(packages)],
                            capture_output=True, text=True, check=True).stdout
    return {line.split(":")[0] for line in listed.splitlines() if line and not line.startswith((" ", "<"))}


def essential():
    listed = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Essential}\n"], capture_output=True, text=True,
                            check=True).stdout
    return {line.split()[0] for line in listed.splitlines() if line.endswith(" yes")}


def package_of(program):
    """The Debian package that holds the program found on PATH, or None."""
    path = shutil.which(program)
    if path is None:
        return None
    for candidate in (path, os.path.realpath(path)):
        owner = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
        if owner.returncode == 0:
            return owner.stdout.split(":")[0].split(",")[0].strip()
    return "(no package: %s)" % path


def main(root):
    with open(os.path.join(root, ".ci", "run"), encoding="utf-8") as script:
        listed = install_list(script.read())
    installed = installed_with(listed) | essential()
    failures = []
    for program, where in sorted(looked_up(root).items()):
        package = package_of(program)
        if package is None:
            failures.append("%s, looked up by %s, is not installed here" % (program, where))
        elif package not in installed:
            failures.append("%s, looked up by %s, comes from %s, which .ci/run does not install" % (program, where,
                                                                                                     package))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
