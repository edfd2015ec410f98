"""Makes PACKAGE, the .deb of the static program, of the files that packaging/contents (CONTENTS)
puts in a Debian package, from the staged files (stage.py). Its control file names in Built-Using
the source packages of what is linked into the program, from COMPONENTS (notices.py); DESCRIPTION
is the file of the long description. Every entry belongs to root, has its mode and the time EPOCH,
so that the same sources give the same bytes.
"""

import hashlib
import json
import os
import sys

import contents
import deb822
import tools


def installed_size(tree):
    """In KiB as dpkg-gencontrol counts it: each file's size rounded up, and 1 for each folder."""
    size = 0
    for folder, folders, files in os.walk(tree):
        if "DEBIAN" in folders:
            folders.remove("DEBIAN")
        size += len(folders)
        size += sum((os.path.getsize(os.path.join(folder, name)) + 1023) // 1024 for name in files)
    return size


def built_using(record):
    """The program holds code of the toolchain's static libraries, whose sources the Debian archive
    must then keep (Debian Policy 7.8)."""
    sources = sorted({"%s (= %s)" % (p["source"], p["sourceVersion"]) for p in record["packages"]})
    return ", ".join(sources)


def control(name, version, architecture, maintainer, size, record, summary, description):
    return ("Package: %s\nVersion: %s\nArchitecture: %s\nMaintainer: %s\nInstalled-Size: %d\nBuilt-Using: %s\n"
            "Section: utils\nPriority: optional\n" % (name, version, architecture, maintainer, size,
                                                      built_using(record))
            + deb822.field("Description", summary + "\n" + description))


def main(arguments):
    named = tools.options(__doc__, arguments, ["contents", "staged", "components", "package", "work-dir", "epoch",
                                               "name", "version", "architecture", "maintainer", "summary",
                                               "description"])
    contents_file, staged, components, package, work = (named.contents, named.staged, named.components,
                                                        named.package, named.work_dir)
    epoch, name, version, architecture = named.epoch, named.name, named.version, named.architecture
    maintainer, summary, description = named.maintainer, named.summary, named.description
    tree = os.path.join(work, "tree")
    entries = contents.read(contents_file)
    places = contents.lay_out(entries, "debian", staged, tree, int(epoch))
    record = json.loads(tools.read_text(components))
    os.makedirs(os.path.join(tree, "DEBIAN"))
    with open(os.path.join(tree, "DEBIAN", "md5sums"), "w", encoding="utf-8") as md5sums:
        for place in sorted(places):
            md5sums.write("%s  %s\n" % (hashlib.md5(tools.read_bytes(os.path.join(tree, place))).hexdigest(), place))
    with open(os.path.join(tree, "DEBIAN", "control"), "w", encoding="utf-8") as written:
        written.write(control(name, version, architecture, maintainer, installed_size(tree), record, summary,
                              tools.read_text(description)))
    # dpkg-deb sets owners and, from SOURCE_DATE_EPOCH, only clamps later times: the control
    # files get their modes and times here too. One compressor thread keeps the compressed bytes
    # the same on every machine.
    tools.release_modes_and_times(tree, int(epoch), contents.executables(entries, "debian"))
    tools.run("dpkg-deb", "--root-owner-group", "-Zxz", "--threads-max=1", "--build", tree, package,
              env={"SOURCE_DATE_EPOCH": epoch})


if __name__ == "__main__":
    main(sys.argv[1:])
