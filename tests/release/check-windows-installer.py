#!/usr/bin/env python3
"""Usage: check-windows-installer.py PACKAGE.msi PROGRAM.exe VERSION PRODUCT_VERSION

Checks the tables of a Windows Installer package, as msiinfo exports them: every name in the File,
Directory and Shortcut rows that is not 8.3 comes with a short name that is ("SHORT|long"), unique
in its folder; the program's File row carries the file version VERSION, which the version resource
of PROGRAM (the download's program) carries too; the product's version PRODUCT_VERSION; one
shortcut, at the top of the Start menu's programs, to the program itself (not advertised, so that
it needs nothing of Windows Installer to start), installed with it; and an icon in the Icon table that ARPPRODUCTICON names, for the
installed programs to show.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "writers"))

from windows_installer import file_version  # noqa: E402


def rows(package, table):
    exported = subprocess.run(["msiinfo", "export", package, table], capture_output=True, text=True,
                              check=True).stdout
    lines = exported.rstrip("\n").split("\n")
    columns = lines[0].rstrip("\r").split("\t")
    return [dict(zip(columns, line.rstrip("\r").split("\t"))) for line in lines[3:]]


def is_short(name):
    return re.fullmatch(r"[A-Za-z0-9$%'\-_@~`!(){}^#&]{1,8}(\.[A-Za-z0-9$%'\-_@~`!(){}^#&]{1,3})?", name) is not None


def main(arguments):
    package, program, version, product_version = arguments
    failures = []
    names = [(row["Component_"], row["FileName"]) for row in rows(package, "File")]
    names += [(row["Directory_Parent"], row["DefaultDir"]) for row in rows(package, "Directory")
              if row["DefaultDir"] not in (".", "SourceDir")]
    shortcuts = rows(package, "Shortcut")
    names += [(row["Directory_"], row["Name"]) for row in shortcuts]
    shorts = set()
    for folder, name in names:
        short, _, long_name = name.partition("|")
        if not is_short(short):
            failures.append("%s has no 8.3 name" % name)
        if long_name and is_short(long_name):
            failures.append("%s is 8.3 already, and needs no short name" % name)
        if (folder, short.upper()) in shorts:
            failures.append("%s: its short name is another's too" % name)
        shorts.add((folder, short.upper()))
    programs = [row for row in rows(package, "File") if row["FileName"].endswith(os.path.basename(program))]
    if [row["Version"] for row in programs] != [version]:
        failures.append("the program's File row has the version %s, not %s"
                        % ([row["Version"] for row in programs], version))
    if file_version(program) != version:
        failures.append("%s carries the file version %s, not %s" % (program, file_version(program), version))
    properties = {row["Property"]: row["Value"] for row in rows(package, "Property")}
    if properties.get("ProductVersion") != product_version:
        failures.append("the product's version is %s, not %s" % (properties.get("ProductVersion"), product_version))
    wanted = [{"Directory_": "ProgramMenuFolder", "Target": "[#%s]" % row["File"], "Component_": row["Component_"]}
              for row in programs]
    found = [{key: row[key] for key in ("Directory_", "Target", "Component_")} for row in shortcuts]
    if found != wanted:
        failures.append("the shortcuts are %s, not %s" % (found, wanted))
    icons = [row["Name"] for row in rows(package, "Icon")]
    product_icon = properties.get("ARPPRODUCTICON")
    if product_icon not in icons:
        failures.append("ARPPRODUCTICON is %s, not one of the icons %s" % (product_icon, icons))
    for failure in failures:
        print("%s: %s" % (package, failure))
    if not failures:
        print("%s: short names for %s; the program's File row at version %s; the product at version %s; a shortcut "
              "to it in the Start menu; the icon %s"
              % (package, ", ".join(n for _, n in names if "|" in n), version, product_version, product_icon))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
