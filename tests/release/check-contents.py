#!/usr/bin/env python3
"""Usage: check-contents.py CONTENTS DOWNLOADS SOURCE_DIR UNPACKED

Checks every program download, as unpack-downloads.sh unpacked it into UNPACKED, against
packaging/contents (CONTENTS): each holds exactly the files that the table puts in its kind of
download, a file of the source tree (SOURCE_DIR) byte for byte as it is there, and what the build
makes the same bytes in every download of its target that holds it. DOWNLOADS is a build's
release-downloads.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "writers"))

import contents  # noqa: E402
import downloads  # noqa: E402
import tools  # noqa: E402

EXTENSIONS = (".tar.gz", ".zip", ".deb", ".rpm", ".msi", ".html", ".wasm")


def unpacked_root(unpacked, download, name):
    """Where the download's places start once unpacked: an archive's top folder, a package's root,
    a Windows Installer package's program folder."""
    stem = download.name
    for extension in EXTENSIONS:
        if stem.endswith(extension):
            stem = stem[: -len(extension)]
    root = os.path.join(unpacked, stem)
    if download.kind == "windows-installer":
        root += "-installer"
        for folder, folders, _ in os.walk(root):
            if name in folders:
                return os.path.join(folder, name)
    return root


def table_kind(download):
    if download.kind == "archive":
        return "windows-archive" if download.target.startswith("windows-") else "linux-archive"
    return download.kind


def main(arguments):
    contents_file, downloads_file, source_dir, unpacked = arguments
    entries = contents.read(contents_file)
    failures = []
    made = {}
    for download in downloads.read(downloads_file):
        kind = table_kind(download)
        if kind not in contents.KINDS:
            continue
        root = unpacked_root(unpacked, download, "accident-survey")
        wanted = sorted(place for _, place in contents.held(entries, kind))
        found = tools.files_under(root)
        if found != wanted:
            failures.append("%s holds %s, not %s" % (download.name, found, wanted))
            continue
        for entry, place in contents.held(entries, kind):
            data = open(os.path.join(root, place), "rb").read()
            if contents.is_made(entry):
                first = made.setdefault((download.target, entry.source), (download.name, data))
                if first[1] != data:
                    failures.append("%s's %s is not %s's" % (download.name, place, first[0]))
            elif data != open(os.path.join(source_dir, entry.source), "rb").read():
                failures.append("%s's %s is not %s as committed" % (download.name, place, entry.source))
        print("%s: %s" % (download.name, " ".join(wanted)))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
