"""What a linker's map says went into a program, and the sources of those parts, as their
debugging information names them."""

import collections
import os
import re

from tools import run


def linked_files(map_text):
    """The files of others that went into the program: archives and start-up objects, by absolute
    path, in the order the map names them; the program's own objects have paths relative to its
    build folder. Returns (files, members), members giving each archive the members taken from it."""
    files = {}
    members = collections.defaultdict(dict)
    for line in map_text.split("\n"):
        member = re.match(r"^(/[^ (]+\.a)\(([^)]+)\)", line)
        start_up = re.match(r"^LOAD (/[^ ]+\.o)$", line)
        if member:
            files.setdefault(member.group(1))
            members[member.group(1)].setdefault(member.group(2))
        elif start_up:
            files.setdefault(start_up.group(1))
    return list(files), {archive: list(taken) for archive, taken in members.items()}


def compilation_units(dump):
    """The sources of each object in objdump --dwarf=info --dwarf-depth=1's dump, by the object's
    file name: the names of its compilation units."""
    sources = collections.defaultdict(list)
    member = None
    for line in dump.split("\n"):
        heading = re.match(r"^([^ ]+):[ \t]+file format ", line)
        name = re.match(r"^ +<[0-9a-f]+> +DW_AT_name +: (\([^)]*\): )?(\./)?([^ ]+)$", line)
        if heading:
            member = os.path.basename(heading.group(1))
        elif name and member is not None:
            sources[member].append(name.group(3))
    return sources


def linked_sources(objdump, path, members):
    """The upstream sources of what the link took from path, an archive (its members) or an object
    (itself), as (source, member): a member without debugging information (an import stub, made
    from a .def file) has the source "". Where an archive holds two members of the same name
    (mingw-w64's strtof.o, from gdtoa and from stdio), the map cannot tell which one went in, so
    both sources are given."""
    sources = compilation_units(run(objdump, "--dwarf=info", "--dwarf-depth=1", path))
    found = []
    for member in members or [os.path.basename(path)]:
        found.extend((source, member) for source in sources.get(member, []))
        if not sources.get(member):
            found.append(("", member))
    return found
