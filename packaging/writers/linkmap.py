"""What a linker's map says went into a program, and the sources of those parts, as their
debugging information names them."""

import collections
import os
import re

from tools import run


def linked_files(map_text):
    """The files of others that went into the program: archives and start-up objects, by absolute
    path, in the order the map names them; the program's own objects have paths relative to its
    build folder. The map is GNU ld's, or wasm-ld's, which names each part that it places as
    FILE:(SYMBOL) in its last column. Returns (files, members), members giving each archive the
    members taken from it."""
    files = {}
    members = collections.defaultdict(dict)
    for line in map_text.split("\n"):
        member = re.match(r"^(?:(?:\s+\S+){3}\s+)?(/[^ (]+\.a)\(([^)]+)\)", line)
        start_up = re.match(r"^(?:LOAD |(?:\s+\S+){3}\s+)(/[^ (:]+\.o)(?::\(.*\))?$", line)
        if member:
            files.setdefault(member.group(1))
            members[member.group(1)].setdefault(member.group(2))
        elif start_up:
            files.setdefault(start_up.group(1))
    return list(files), {archive: list(taken) for archive, taken in members.items()}


def compilation_units(dump):
    """The sources of each object in the dump of its debugging information, by the object's file
    name: the names of its compilation units. The dump is objdump --dwarf=info --dwarf-depth=1's,
    or llvm-dwarfdump --debug-info --recurse-depth=0's, which heads each member ARCHIVE(MEMBER)."""
    sources = collections.defaultdict(list)
    member = None
    for line in dump.split("\n"):
        heading = re.match(r"^(?:[^ (]+\(([^)]+)\)|([^ ]+)):[ \t]+file format ", line)
        name = (re.match(r"^ +<[0-9a-f]+> +DW_AT_name +: (\([^)]*\): )?(\./)?([^ ]+)$", line)
                or re.match(r'^ +DW_AT_name\t\(()"?(\./)?([^"]+)"?\)$', line))
        if heading:
            member = os.path.basename(heading.group(1) or heading.group(2))
        elif name and member is not None:
            sources[member].append(name.group(3))
    return sources


def dwarf_dump(reader, path):
    """What reader, objdump or llvm-dwarfdump (which reads WebAssembly), says of the compilation
    units in path."""
    if "dwarfdump" in os.path.basename(reader):
        return run(reader, "--debug-info", "--recurse-depth=0", path)
    return run(reader, "--dwarf=info", "--dwarf-depth=1", path)


def linked_sources(objdump, path, members):
    """The upstream sources of what the link took from path, an archive (its members) or an object
    (itself), as (source, member): a member without debugging information (an import stub, made
    from a .def file) has the source "". Where an archive holds two members of the same name
    (mingw-w64's strtof.o, from gdtoa and from stdio), the map cannot tell which one went in, so
    both sources are given."""
    sources = compilation_units(dwarf_dump(objdump, path))
    found = []
    for member in members or [os.path.basename(path)]:
        found.extend((source, member) for source in sources.get(member, []))
        if not sources.get(member):
            found.append(("", member))
    return found
