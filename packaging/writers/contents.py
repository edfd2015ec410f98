"""packaging/contents, the table of every file that any download holds: where each comes from, its
mode, and where it goes in each kind of download. Run, it prints where the files of KIND
(linux-archive, windows-archive, debian, rpm, windows-installer, web-page, wasi-program) go, a
line each.
"""

import collections
import os
import shutil
import sys

import tools

KINDS = ("linux-archive", "windows-archive", "debian", "rpm", "windows-installer", "web-page", "wasi-program")
COLUMNS = ("from", "mode") + KINDS

Entry = collections.namedtuple("Entry", "source mode places")


class BadContents(Exception):
    pass


def read(path):
    """The table's entries, each with its places by kind (the kinds that hold it only)."""
    entries = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            where = "%s:%d" % (path, number)
            if len(fields) != len(COLUMNS):
                read_as = ", ".join("%s %s" % pair for pair in zip(COLUMNS, fields))
                raise BadContents("%s: %d fields, where each line has %d (%s); it reads as: %s. Columns are "
                                  "apart by blanks, so a place longer than its column needs one after it"
                                  % (where, len(fields), len(COLUMNS), ", ".join(COLUMNS), read_as))
            if not fields[1].isdigit() or any(digit in fields[1] for digit in "89"):
                raise BadContents("%s: the mode is %s, not an octal mode such as 0644" % (where, fields[1]))
            places = {kind: place for kind, place in zip(KINDS, fields[2:]) if place != "-"}
            entries.append(Entry(fields[0], int(fields[1], 8), places))
    return entries


def is_made(entry):
    """Whether the build makes the file; otherwise it is a file of the source tree."""
    return entry.source.startswith(":")


def held(entries, kind):
    """The entries that a kind of download holds, with where each goes, in the order of places."""
    return sorted(((entry, entry.places[kind]) for entry in entries if kind in entry.places), key=lambda e: e[1])


def lay_out(entries, kind, staged, tree, epoch):
    """Lays out in tree, anew, the files of kind from the staged files (stage.py), each with its
    mode, its folders 0755, and everything the time epoch. Returns where the files went."""
    shutil.rmtree(tree, ignore_errors=True)
    os.makedirs(tree)
    places = []
    for entry, place in held(entries, kind):
        target = os.path.join(tree, place)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(staged_path(staged, entry), target)
        places.append(place)
    tools.release_modes_and_times(tree, epoch, executables(entries, kind))
    return places


def executables(entries, kind):
    return [place for entry, place in held(entries, kind) if entry.mode == 0o755]


def staged_path(staged, entry):
    return os.path.join(staged, entry.source.lstrip(":"))


def main(arguments):
    named = tools.options(__doc__, arguments, ["contents", "kind"])
    for _, place in held(read(named.contents), named.kind):
        print(place)


if __name__ == "__main__":
    main(sys.argv[1:])
