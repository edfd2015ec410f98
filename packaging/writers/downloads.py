"""The release's list of downloads, as a build writes it into its folder (release-downloads): a line
a download, "<target, or - for the release as a whole> <kind> <file name>". Run, it prints the
names of the downloads of KIND (archive, debian, rpm, windows-installer, web-page, wasi-program,
bill-of-materials, source, buildinfo or checksums), of TARGET only where one is given, or of every download, a line
each.
"""

import collections
import sys

import tools

Download = collections.namedtuple("Download", "target kind name")


def read(path):
    with open(path, encoding="utf-8") as listed:
        return [Download(*line.split()) for line in listed if line.strip()]


def names(downloads, kind=None, target=None):
    return [d.name for d in downloads if kind in (None, d.kind) and target in (None, d.target)]


def built_from_source(downloads):
    """The downloads that a build from the source archive makes: all but the source archive itself,
    the buildinfo and the checksums, which are written about the others."""
    return sorted(d.name for d in downloads if d.kind not in ("source", "buildinfo", "checksums"))


def main(arguments):
    named = tools.options(__doc__, arguments, ["downloads"], ["kind", "target"])
    for name in names(read(named.downloads), named.kind, named.target):
        print(name)


if __name__ == "__main__":
    main(sys.argv[1:])
