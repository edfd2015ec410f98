"""Makes ARCHIVE, a .tar.gz or a .zip, of the files that packaging/contents (CONTENTS) puts in an
archive of KIND (linux-archive or windows-archive), from the staged files (stage.py): under one top
folder named as the archive without its extension, every file with its mode and the time EPOCH,
written in the order of their names whatever order the file system lists them in. Folders get no
entries of their own; unpacking makes them. Entries belong to whoever runs it: scripts/release
runs it as root.
"""

import os
import re
import shutil
import sys

import contents
import tools


def main(arguments):
    named = tools.options(__doc__, arguments, ["contents", "staged", "kind", "archive", "epoch"])
    contents_file, staged, kind, archive, epoch = named.contents, named.staged, named.kind, named.archive, named.epoch
    top = re.sub(r"\.(tar\.gz|zip)$", "", os.path.basename(archive))
    work = archive + ".entries"
    places = contents.lay_out(contents.read(contents_file), kind, staged, os.path.join(work, top), int(epoch))
    listed = os.path.join(work, "files")
    with open(listed, "w", encoding="utf-8") as files:
        files.write("".join("%s/%s\n" % (top, place) for place in sorted(places)))
    if archive.endswith(".zip"):
        create, archive_format = "cf", "zip"
    else:
        create, archive_format = "czf", "paxr"
    if os.path.exists(archive):
        os.remove(archive)
    tools.run("cmake", "-E", "tar", create, os.path.abspath(archive), "--format=" + archive_format,
              "--files-from=files", cwd=work)
    shutil.rmtree(work)


if __name__ == "__main__":
    main(sys.argv[1:])
