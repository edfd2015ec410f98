"""Makes PACKAGE, the RPM package of the static program for the RPM architecture ARCHITECTURE, with
rpmbuild from its recipe RECIPE (its @NAME@ and the like filled in here), of the files that
packaging/contents (CONTENTS) puts in an RPM package, from the staged files (stage.py): those
under usr/share/doc/ as documentation, under usr/share/licenses/ as licenses, with the folders
that hold them. The license is the program's SPDX expression from COMPONENTS (notices.py),
DESCRIPTION the file of the long description; the changelog is CHANGELOG.md's entries (changelog.py).
Every file belongs to root, and the build time, the files' times and the build host are fixed, so
that the same sources give the same bytes.
"""

import json
import os
import shutil
import sys

import changelog
import contents
import tools

MARKED_FOLDERS = (("usr/share/doc/", "%doc"), ("usr/share/licenses/", "%license"))


def recipe_text(text):
    """A text as rpmbuild reads it in its recipe, where % starts a macro."""
    return text.replace("%", "%%")


def files_section(places):
    """The %files lines of the places, the folders of documentation and licenses owned too."""
    lines = ["%defattr(-,root,root,-)"]
    owned = set()
    for place in sorted(places):
        mark = ""
        for prefix, marked in MARKED_FOLDERS:
            if not place.startswith(prefix):
                continue
            mark = marked + " "
            inside = place[len(prefix):]
            folder = "/" + prefix + inside.split("/")[0]
            if "/" in inside and folder not in owned:
                owned.add(folder)
                lines.append("%dir " + folder)
        lines.append(mark + "/" + place)
    return "\n".join(lines)


def main(arguments):
    named = tools.options(__doc__, arguments, ["contents", "staged", "components", "recipe", "package", "work-dir",
                                               "epoch", "name", "version", "release", "architecture", "maintainer",
                                               "summary", "description", "changelog"])
    contents_file, staged, components, recipe, package = (named.contents, named.staged, named.components,
                                                          named.recipe, named.package)
    work, epoch, name, version, release = named.work_dir, named.epoch, named.name, named.version, named.release
    architecture, maintainer, summary = named.architecture, named.maintainer, named.summary
    description, changelog_file = named.description, named.changelog
    shutil.rmtree(work, ignore_errors=True)
    tree = os.path.join(work, "tree")
    places = contents.lay_out(contents.read(contents_file), "rpm", staged, tree, int(epoch))
    entries = changelog.entries(tools.read_text(changelog_file), version, epoch)
    values = {
        "NAME": name, "VERSION": version, "RELEASE": release, "SUMMARY": recipe_text(summary),
        "LICENSE": json.loads(tools.read_text(components))["license"], "MAINTAINER": maintainer,
        "DESCRIPTION": recipe_text(tools.read_text(description).rstrip("\n")),
        "FILES": files_section(places), "CHANGELOG": recipe_text(changelog.rpm(entries, maintainer, release)),
    }
    recipe_file = os.path.join(work, name + ".rpmspec")
    with open(recipe_file, "w", encoding="utf-8") as written:
        written.write(tools.filled(tools.read_text(recipe), values))
    # No install-time processing of the files (stripping, compressing, byte-compiling), no debug
    # package and no build-id links: the files are the release's as they are. The payload is xz,
    # which every rpm since 4.6 reads, compressed in one thread so that its bytes are the same on
    # every machine.
    tools.run("rpmbuild", "-bb", "--quiet", "--target", architecture + "-linux",
              "--define", "_topdir " + os.path.join(work, "top"), "--define", "tree " + tree,
              "--define", "__spec_install_post %{nil}", "--define", "debug_package %{nil}",
              "--define", "_build_id_links none", "--define", "_buildhost reproducible",
              "--define", "use_source_date_epoch_as_buildtime 1", "--define", "clamp_mtime_to_source_date_epoch 1",
              "--define", "_binary_payload w6.xzdio", recipe_file, env={"SOURCE_DATE_EPOCH": epoch})
    shutil.copyfile(os.path.join(work, "top", "RPMS", architecture, os.path.basename(package)), package)


if __name__ == "__main__":
    main(sys.argv[1:])
