#!/usr/bin/env python3
"""Usage: check-changelog-version.py CHANGELOG VERSION

Checks that the newest section of CHANGELOG.md is VERSION's, the version that the build and every
download carry, so that what the downloads say of themselves is that section.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "writers"))

import changelog  # noqa: E402


def main(arguments):
    markdown, version = arguments
    with open(markdown, encoding="utf-8") as text:
        newest = changelog.newest_section(text.read())
    if newest != version:
        print("%s: the newest section is %s, not %s, the version the downloads carry" % (markdown, newest, version))
        return 1
    print("%s: the newest section is %s's" % (markdown, version))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
