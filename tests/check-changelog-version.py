#!/usr/bin/env python3
"""Usage: check-changelog-version.py CHANGELOG RELEASED BUILT

Checks CHANGELOG.md against the versions of the build: its newest release is RELEASED, the version
of CMakeLists.txt, which is raised when a release is cut; and BUILT, the version that the build and
every download carry, is that release's where the release is the newest section, and otherwise,
with [Unreleased] first, one that says it comes after it and is no release's, which dpkg and rpm
(where they are installed) sort after the release and before the next one, however small.
"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "writers"))

import changelog  # noqa: E402


def sorted_between(older, version, newer):
    """The package tools here that do not sort version after older and before newer."""
    wrong = []
    if shutil.which("dpkg"):
        if not all(subprocess.run(["dpkg", "--compare-versions", *comparison], timeout=30).returncode == 0
                   for comparison in ((version, "gt", older), (version, "lt", newer))):
            wrong.append("dpkg")
    if shutil.which("rpm"):
        lua = '%%{lua: print(rpm.vercmp("%s", "%s"), rpm.vercmp("%s", "%s"))}' % (version, older, version, newer)
        compared = subprocess.run(["rpm", "--eval", lua], capture_output=True, text=True, timeout=30).stdout.split()
        if compared != ["1", "-1"]:
            wrong.append("rpm")
    return wrong


def main(arguments):
    markdown, released, built = arguments
    with open(markdown, encoding="utf-8") as text:
        entries = changelog.entries(text.read(), built, 0)
    releases = [entry.version for entry in entries if entry.released]
    failures = []
    if releases[:1] != [released]:
        failures.append("the newest release is %s, not %s, the version of CMakeLists.txt"
                        % (releases[0] if releases else None, released))
    if entries[0].released and built != released:
        failures.append("the build carries %s, not %s, the newest section's" % (built, released))
    if not entries[0].released and (built in releases or not built.startswith(released + "+dev")):
        failures.append("the build after release %s, with [Unreleased] first, carries %s, not %s+dev..."
                        % (released, built, released))
    if not entries[0].released:
        major, minor, patch = released.split(".")
        for tool in sorted_between(released, built, "%s.%s.%d" % (major, minor, int(patch) + 1)):
            failures.append("%s does not sort %s between %s and the next release" % (tool, built, released))
    for failure in failures:
        print("%s: %s" % (markdown, failure))
    if not failures:
        print("%s: the newest release is %s; the build carries %s" % (markdown, released, built))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
