"""Lays out in the folder STAGED, anew, every file that the downloads of KIND... hold, as
packaging/contents (CONTENTS) names them: the files of the source tree (SOURCE_DIR) as they are,
and what the build makes of the program: the program stripped with STRIP; the manual MANUAL, as it
is and gzipped as Debian and RPM packages keep manuals (gzip -n leaves out the file's name and
time); the notices from NOTICES_DIR (notices.py); CHANGELOG.md's entries as the Debian changelog
of NAME by MAINTAINER, gzipped, the newest of them VERSION's where the sources (of the time EPOCH)
come after the last release; lintian's overrides for the static program; and what a
desktop reads of the program, its desktop entry and its AppStream metainfo (desktop.py), from the
templates packaging/accident-survey.desktop.in and .metainfo.xml.in, with its TITLE, its SUMMARY,
its long DESCRIPTION (a file), the license of what is linked into it (notices.py's components)
and CHANGELOG.md's entries. Each package writer takes its files from there, so that every
download holds the same bytes.
"""

import collections
import json
import os
import shutil
import sys

import changelog
import contents
import desktop
import tools

# lintian takes a static program for a mistake: a static-pie one (an ELF file of type DYN) for a
# shared library without the libraries it needs, any other for a static binary.
LINTIAN_OVERRIDES = """# Static on purpose, so that one package installs on every Debian and Ubuntu release of its architecture.
%s: %s [usr/bin/%s]
"""
ELF_TYPE_DYN = 3


def lintian_overrides(program, name):
    with open(program, "rb") as elf:
        header = elf.read(18)
    elf_type = int.from_bytes(header[16:18], "little" if header[5] == 1 else "big")
    tag = "shared-library-lacks-prerequisites" if elf_type == ELF_TYPE_DYN else "statically-linked-binary"
    return LINTIAN_OVERRIDES % (name, tag, name)


# What the build made, and what the staged files are made of besides.
Build = collections.namedtuple("Build", "source_dir notices_dir program strip name version epoch maintainer manual "
                                        "title summary description entries")


def changelog_entries(build):
    return changelog.entries(tools.read_text(os.path.join(build.source_dir, "CHANGELOG.md")), build.version,
                             build.epoch)


def template(build, suffix):
    return tools.read_text(os.path.join(build.source_dir, "packaging", "%s.%s" % (build.name, suffix)))


def write(target, text):
    with open(target, "w", encoding="utf-8") as written:
        written.write(text)


def make(made, target, build):
    """Makes one of the files that the build makes, at target."""
    if made == "program":
        tools.run(build.strip, "-o", target, build.program)
    elif made == "manual":
        shutil.copyfile(build.manual, target)
    elif made == "manual.gz":
        tools.gzip_into(build.manual, target)
    elif made in ("NOTICES", "copyright"):
        shutil.copyfile(os.path.join(build.notices_dir, made), target)
    elif made == "changelog.gz":
        write(target + ".text", changelog.debian(changelog_entries(build), build.name, build.maintainer))
        tools.gzip_into(target + ".text", target)
        os.remove(target + ".text")
    elif made == "lintian-overrides":
        write(target, lintian_overrides(build.program, build.name))
    elif made == "desktop-entry":
        write(target, desktop.desktop_entry(template(build, "desktop.in"), build.name, build.title, build.summary,
                                            desktop.application_id(build.entries)))
    elif made == "metainfo":
        names = {"id": desktop.application_id(build.entries), "program": build.name, "title": build.title,
                 "summary": build.summary,
                 "license": json.loads(tools.read_text(os.path.join(build.notices_dir, "components.json")))["license"],
                 "developer": build.maintainer.split(" <")[0]}
        write(target, desktop.metainfo(template(build, "metainfo.xml.in"), names, tools.read_text(build.description),
                                       changelog_entries(build)))
    else:
        raise SystemExit("packaging/contents names :%s, which a release build does not make" % made)


def main(arguments):
    named = tools.options(__doc__, arguments, ["contents", "staged", "source-dir", "notices-dir", "program", "strip",
                                               "name", "version", "epoch", "maintainer", "title", "summary",
                                               "description"], ["manual"], ["kind"])
    contents_file, staged = named.contents, named.staged
    entries = contents.read(contents_file)
    build = Build(named.source_dir, named.notices_dir, named.program, named.strip, named.name, named.version,
                  named.epoch, named.maintainer, named.manual or "", named.title, named.summary, named.description,
                  entries)
    kinds = named.kind
    shutil.rmtree(staged, ignore_errors=True)
    os.makedirs(staged)
    for entry in entries:
        if not any(kind in entry.places for kind in kinds):
            continue
        target = contents.staged_path(staged, entry)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if contents.is_made(entry):
            make(entry.source[1:], target, build)
        else:
            shutil.copyfile(os.path.join(build.source_dir, entry.source), target)


if __name__ == "__main__":
    main(sys.argv[1:])
