#!/usr/bin/env python3
"""Usage: check-notices.py [--link-map MAP OBJDUMP] FILE FORM COMPILER COMPONENT=LIBRARY... -- LICENSE...

Checks the notices that a download carries for what is linked into its program. FILE names, for
each COMPONENT, the Debian package and version of the toolchain that holds LIBRARY (as COMPILER
finds it), and holds that package's copyright file in full; it holds the program's own MIT
license and, where the C library is linked in, how to link the program again with another.
FORM "full" is a download's NOTICES, which also holds the full text of each LICENSE from
/usr/share/common-licenses; FORM "debian" is a Debian package's copyright file, which refers to
those texts where a Debian system keeps them and must not hold the GPL's in full.

With --link-map, MAP is the linker's map of the program: for every archive member and object in
it whose Debian package has a machine-readable copyright file, each license that the file's Files
paragraphs give the member's source (the name of its compilation unit, which OBJDUMP reads) must
be among the program's licenses in FILE, with the source named under it.
"""

import fnmatch
import functools
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "writers"))

import tools  # noqa: E402

failures = []


def check(ok, text):
    if not ok:
        failures.append(text)


def owner(path):
    package = tools.owning_package(path)
    return package, tools.package_version(package)


@functools.lru_cache(maxsize=None)
def files_paragraphs(copyright_file):
    """The (patterns, license) of each paragraph with a Files field."""
    paragraphs = []
    for paragraph in open(copyright_file, encoding="utf-8").read().split("\n\n"):
        fields = re.findall(r"^([A-Za-z-]+):[ \t]*(.*(?:\n[ \t].*)*)", paragraph.strip("\n"), re.M)
        fields = dict((name, value) for name, value in fields)
        if "Files" in fields and "License" in fields:
            paragraphs.append((fields["Files"].split(), fields["License"].split("\n")[0].strip()))
    return paragraphs


def licenses_of(source, paragraphs):
    named = [lic for patterns, lic in paragraphs if patterns != ["*"]
             and any(fnmatch.fnmatchcase(source, pattern) for pattern in patterns)]
    return named or [lic for patterns, lic in paragraphs if patterns == ["*"]]


def linked_members(map_file):
    """(file, member) for each archive member and object that the link took; member is None for an object."""
    linked = set()
    for line in open(map_file, encoding="utf-8", errors="replace"):
        found = re.match(r"^(/[^ (]+\.a)\(([^)]+)\)", line) or re.match(r"^LOAD (/[^ ]+\.o)$", line.rstrip("\n"))
        if found:
            linked.add((found.group(1), found.group(2) if found.re.groups == 2 else None))
    return linked


@functools.lru_cache(maxsize=None)
def sources_by_member(path, objdump):
    dump = subprocess.run([objdump, "--dwarf=info", "--dwarf-depth=1", path], capture_output=True, text=True,
                          check=True).stdout
    sources, member = {}, os.path.basename(path)
    for line in dump.splitlines():
        header = re.match(r"^(\S+):\s+file format ", line)
        name = re.match(r"^ +<[0-9a-f]+> +DW_AT_name +: (?:\([^)]*\): )?(?:\./)?(\S+)$", line)
        if header:
            member = os.path.basename(header.group(1))
        elif name:
            sources.setdefault(member, []).append(name.group(1))
    return sources


def check_members(notices, map_file, objdump):
    """Every license of every linked member from a machine-readable copyright file is carried."""
    program_license = re.search(r"^Files: \*/accident-survey.*\n(?:\S.*\n)*?License: (.*)$", notices, re.M)
    carried = set(program_license.group(1).split(" and ")) if program_license else set()
    summary = notices.split("The copyright file of each of those Debian packages follows in full.")[0]
    summary = dict(re.findall(r"^ {3}(\S.*?): (.*)$", summary, re.M))
    checked = 0
    for path, member in sorted(linked_members(map_file), key=str):
        package = owner(os.path.realpath(path))[0]
        copyright_file = os.path.realpath(f"/usr/share/doc/{package}/copyright")
        if not open(copyright_file, encoding="utf-8").readline().startswith("Format: "):
            continue
        sources = sources_by_member(path, objdump).get(member or os.path.basename(path), [""])
        for source in sources:
            for lic in licenses_of(source, files_paragraphs(copyright_file)):
                checked += 1
                where = f"{os.path.basename(path)}({member})" if member else path
                for term in lic.split(" and "):
                    check(term in carried, f"{where}, from {source or 'no source'}, is under {term}, which the "
                                           f"program's licenses ({' and '.join(sorted(carried))}) leave out")
                check(source == "" or source in summary.get(lic, ""), f"{source} is not named under {lic}")
    check(checked > 0, f"{map_file} links nothing from a machine-readable copyright file")


def main():
    arguments = sys.argv[1:]
    link_map = None
    if arguments[0] == "--link-map":
        link_map, arguments = arguments[1:3], arguments[3:]
    notices_file, form, compiler = arguments[:3]
    rest = arguments[3:]
    split = rest.index("--")
    components, licenses = rest[:split], rest[split + 1:]
    notices = open(notices_file, encoding="utf-8").read()

    check("Copyright: 2026 the accident-survey developers" in notices, "no copyright line of the program's own")
    check("Permission is hereby granted, free of charge" in notices, "no MIT license text")
    for pair in components:
        name, library = pair.split("=", 1)
        found = subprocess.run([compiler, "-print-file-name=" + library], capture_output=True, text=True,
                               check=True).stdout.strip()
        package, version = owner(os.path.realpath(found))
        line = f"{name}, from the Debian package {package} {version}"
        check(line in notices, f"not named: {line}")
        copyright_file = os.path.realpath(f"/usr/share/doc/{package}/copyright")
        missing = [text for text in (raw.strip() for raw in open(copyright_file, encoding="utf-8"))
                   if text and text not in notices]
        check(not missing, f"{copyright_file} is not in full: {len(missing)} lines missing, first {missing[:1]}")
        if library == "libc.a":
            check("To link the program again with a modified C library" in notices, "no word on relinking the C library")
    for license_name in licenses:
        text = open(f"/usr/share/common-licenses/{license_name}", encoding="utf-8").read()
        if form == "full":
            check(text in notices, f"no full text of {license_name}")
        else:
            check(f"/usr/share/common-licenses/{license_name}" in notices, f"no reference to {license_name}")
            check(text[:2000] not in notices, f"the full text of {license_name}, which Debian keeps in common-licenses")
    if link_map:
        check_members(notices, *link_map)

    for failure in failures:
        print(f"{notices_file}: {failure}")
    if not failures:
        print(f"{notices_file}: {', '.join(components)}, with {', '.join(licenses) or 'no other license texts'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
