#!/usr/bin/env python3
"""Usage: check-readme-downloads.py README DOWNLOADS

Checks that README's tables of downloads name every download of a release, as DOWNLOADS (a build's
release-downloads) names them, its bills of materials aside (README tells of them in one
sentence), and no download that a release does not have.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "writers"))

import downloads  # noqa: E402


def main(arguments):
    readme, downloads_file = arguments
    made = [d.name for d in downloads.read(downloads_file) if d.kind != "bill-of-materials"]
    with open(readme, encoding="utf-8") as text:
        named = [name for line in text if line.startswith("| `") for name in re.findall(r"`([^`]+)`", line)]
    failures = ["README's tables do not name %s" % name for name in made if name not in named]
    failures += ["README's tables name %s, which a release does not have" % name for name in named if name not in made]
    for failure in failures:
        print(failure)
    if not failures:
        print("README's tables name the %d downloads of a release" % len(made))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
