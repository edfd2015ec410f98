#!/usr/bin/env python3
"""Usage: check-desktop-files.py ROOT VERSION

Checks what a desktop reads of the program in a package unpacked into ROOT, as menus and software
centres read it:
- one desktop entry in usr/share/applications, which desktop-file-validate passes without a
  word: an application run in a terminal (Terminal=true), its Exec and TryExec the program in
  usr/bin, listed under a main category and ConsoleOnly (not TerminalEmulator), its Icon a name
  with no path and no extension;
- that icon in the hicolor theme: an SVG in scalable/apps, and PNGs in <size>x<size>/apps, each of
  its folder's size, 48x48 among them;
- AppStream metainfo in usr/share/metainfo (none in the legacy usr/share/appdata), named and
  identified by the entry's id, a console-application that provides the program's binary and names
  the entry as its launchable, its newest release VERSION; appstreamcli validate --no-net reports
  no error and no warning, and appstream-util validate-relax --nonet passes it.
"""

import configparser
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree

MAIN_CATEGORIES = {"AudioVideo", "Audio", "Video", "Development", "Education", "Game", "Graphics", "Network",
                   "Office", "Science", "Settings", "System", "Utility"}
NEEDED = "apt-get install desktop-file-utils appstream appstream-util"


def tool(*command):
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=120, check=False)
    except FileNotFoundError:
        raise SystemExit("%s is needed to check the desktop files: %s" % (command[0], NEEDED))
    return done.returncode, (done.stdout + done.stderr).strip()


def png_size(path):
    with open(path, "rb") as picture:
        header = picture.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def check_entry(root, program, failures):
    """The entry's id and icon name."""
    folder = os.path.join(root, "usr/share/applications")
    entries = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    if len(entries) != 1 or not entries[0].endswith(".desktop"):
        failures.append("usr/share/applications holds %s, not one desktop entry" % entries)
        return None, None
    path = os.path.join(folder, entries[0])
    status, said = tool("desktop-file-validate", path)
    if status != 0 or said:
        failures.append("desktop-file-validate: status %d: %s" % (status, said))
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    entry = parser["Desktop Entry"]
    wanted = {"Type": "Application", "Terminal": "true", "Exec": program, "TryExec": program}
    for key, value in wanted.items():
        if entry.get(key) != value:
            failures.append("the entry's %s is %r, not %r" % (key, entry.get(key), value))
    categories = set(entry.get("Categories", "").split(";"))
    if "ConsoleOnly" not in categories or not categories & MAIN_CATEGORIES or "TerminalEmulator" in categories:
        failures.append("the entry's categories %s want a main category and ConsoleOnly, and no TerminalEmulator"
                        % entry.get("Categories"))
    icon = entry.get("Icon", "")
    if not icon or "/" in icon or re.search(r"\.(png|svg|xpm)$", icon):
        failures.append("the entry's Icon %r is not an icon's name" % icon)
    return entries[0][: -len(".desktop")], icon


def check_icons(root, icon, failures):
    theme = os.path.join(root, "usr/share/icons/hicolor")
    if not os.path.isfile(os.path.join(theme, "scalable/apps", icon + ".svg")):
        failures.append("no scalable icon %s.svg" % icon)
    sizes = []
    for folder in sorted(os.listdir(theme)) if os.path.isdir(theme) else []:
        path = os.path.join(theme, folder, "apps", icon + ".png")
        size = re.fullmatch(r"([0-9]+)x\1", folder)
        if size and os.path.isfile(path):
            sizes.append(int(size.group(1)))
            if png_size(path) != (sizes[-1], sizes[-1]):
                failures.append("%s/apps/%s.png is a picture of %s" % (folder, icon, png_size(path)))
    if 48 not in sizes:
        failures.append("no 48x48 icon %s.png, only %s" % (icon, sizes))
    return sorted(sizes)


def check_metainfo(root, application, program, version, failures):
    if os.path.exists(os.path.join(root, "usr/share/appdata")):
        failures.append("metainfo in the legacy usr/share/appdata")
    path = os.path.join(root, "usr/share/metainfo", application + ".metainfo.xml")
    if not os.path.isfile(path):
        failures.append("no usr/share/metainfo/%s.metainfo.xml" % application)
        return
    component = xml.etree.ElementTree.parse(path).getroot()
    newest = component.find("releases/release")
    found = {
        "type": component.get("type"), "id": component.findtext("id"),
        "launchable": component.findtext("launchable[@type='desktop-id']"),
        "binary": component.findtext("provides/binary"),
        "newest release": newest.get("version") if newest is not None else None,
    }
    wanted = {"type": "console-application", "id": application, "launchable": application + ".desktop",
              "binary": program, "newest release": version}
    for key, value in wanted.items():
        if found[key] != value:
            failures.append("the metainfo's %s is %r, not %r" % (key, found[key], value))
    status, said = tool("appstreamcli", "validate", "--no-net", "--no-color", path)
    if status != 0 or re.search(r"^[EW]: ", said, re.M):
        failures.append("appstreamcli validate: status %d:\n%s" % (status, said))
    status, said = tool("appstream-util", "validate-relax", "--nonet", path)
    if status != 0:
        failures.append("appstream-util validate-relax: status %d:\n%s" % (status, said))


def main(arguments):
    root, version = arguments
    failures = []
    programs = os.listdir(os.path.join(root, "usr/bin"))
    if len(programs) != 1:
        failures.append("usr/bin holds %s, not one program" % programs)
    program = programs[0] if programs else None
    application, icon = check_entry(root, program, failures)
    if application:
        sizes = check_icons(root, icon, failures)
        check_metainfo(root, application, program, version, failures)
        print("%s: a desktop entry, icons (scalable and %s pixels) and metainfo" % (application, sizes))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
