"""Writes the program for WASI runtimes, OUTPUT: the linked PROGRAM with, as custom sections, the
files that packaging/contents (CONTENTS) puts into a wasi-program download, each in the section
that its column names (the place module is the program itself). A made file comes from
NOTICES_DIR, where notices.py wrote it; another from SOURCE_DIR. A runtime ignores custom
sections; llvm-objcopy --dump-section NOTICES=NOTICES.txt takes one out.
"""

import os
import sys

import contents
import tools
import wasm

KIND = "wasi-program"
MODULE = "module"


def part(entry, notices_dir, source_dir):
    if contents.is_made(entry):
        return tools.read_bytes(os.path.join(notices_dir, entry.source[1:]))
    return tools.read_bytes(os.path.join(source_dir, entry.source))


def program(entries, module, notices_dir, source_dir):
    added = {}
    for entry, place in contents.held(entries, KIND):
        if place == MODULE:
            if entry.source != ":program":
                raise contents.BadContents("only :program can be the %s's %s" % (KIND, MODULE))
        else:
            added[place] = part(entry, notices_dir, source_dir)
    return wasm.with_custom_sections(module, added)


def main(arguments):
    named = tools.options(__doc__, arguments, ["contents", "program", "notices-dir", "source-dir", "output"])
    written = program(contents.read(named.contents), tools.read_bytes(named.program), named.notices_dir,
                      named.source_dir)
    with open(named.output, "wb") as output:
        output.write(written)


if __name__ == "__main__":
    main(sys.argv[1:])
