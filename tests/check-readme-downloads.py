#!/usr/bin/env python3
"""Usage: check-readme-downloads.py README DOWNLOADS RELEASED BUILT

Checks that README's tables of downloads name every download of release RELEASED, the newest, as
DOWNLOADS (a build's release-downloads, of a build of version BUILT) names them with RELEASED for
BUILT, its bills of materials aside (README tells of them in one sentence), and no download that a
release does not have; and that README says which version they are, and on how many kinds of CPU
the Linux programs run.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "writers"))

import downloads  # noqa: E402

COUNTS = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen".split()


def main(arguments):
    readme, downloads_file, released, built = arguments
    listed = downloads.read(downloads_file)
    made = [d.name.replace(built, released) for d in listed if d.kind != "bill-of-materials"]
    with open(readme, encoding="utf-8") as text:
        written = text.read()
    named = [name for line in written.split("\n") if line.startswith("| `") for name in re.findall(r"`([^`]+)`", line)]
    linux = [d for d in listed if d.kind == "archive" and d.target.startswith("linux-")]
    prose = " ".join(written.split())
    failures = ['README does not say "%s"' % said
                for said in ("For version %s:" % released, "for Linux on %s kinds of CPU" % COUNTS[len(linux) - 1])
                if said not in prose]
    failures += ["README's tables do not name %s" % name for name in made if name not in named]
    failures += ["README's tables name %s, which a release does not have" % name for name in named if name not in made]
    for failure in failures:
        print(failure)
    if not failures:
        print("README's tables name the %d downloads of release %s" % (len(made), released))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
