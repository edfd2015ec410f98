"""Makes PACKAGE, the Windows Installer package of the program for PLATFORM (x64 or x86), with wixl
from SOURCE, a .wxs file whose @NAME@ and the like are filled in here, of the files that
packaging/contents (CONTENTS) puts in the program's folder, from the staged files (STAGED, made
by stage.py) laid out in WORK_DIR with their modes: installed for the whole machine in the
program files folder of the platform, that folder put on the system PATH and taken off it again
on removal, with a shortcut named TITLE, described by SUMMARY, at the top of the Start menu's
programs, and ICON (a .ico) as the icon that installed programs show. Each name that is not 8.3
gets a short name, the program's File row the file version that its version resource carries.
VERSION names it, PRODUCT_VERSION is the product's version in the numbers that Windows Installer
compares (three, and a fourth that it passes over). Its product, component and upgrade codes are
derived from the name, version and platform, its package code from the files and tables it holds
too, and its times, its files' among them, are EPOCH, so that the same sources give the same
bytes and other files another package code; the upgrade code stays the same from version to
version, so that a newer one replaces an older one.
"""

import datetime
import hashlib
import os
import re
import shutil
import struct
import sys
import uuid

import contents
import tools

PROGRAM = ":program"
# The Icon table's name of the icon: Windows Installer writes it out under this name.
ICON_ID = "accident_survey.ico"
# Where wixl, which runs in the folder of the laid-out files, finds it: beside that folder, since
# it is not one of the files installed.
ICON_SOURCE = os.path.join(os.pardir, ICON_ID)
# The characters that a short (8.3) file name may hold besides letters and digits.
SHORT_NAME_CHARACTERS = "$%'-_@~`!(){}^#&"


def code_of(name, what):
    """A GUID for what the name says, the same on every build: a name-based UUID (SHA-1) in the URL
    namespace."""
    return str(uuid.uuid5(uuid.NAMESPACE_URL, "https://%s.invalid/%s" % (name, what))).upper()


def is_short(name):
    base, dot, extension = name.partition(".")
    allowed = all(c.isalnum() and c.isascii() or c in SHORT_NAME_CHARACTERS for c in base + extension)
    return allowed and 1 <= len(base) <= 8 and len(extension) <= 3 and "." not in extension


def short_name(name, taken):
    """The name as Windows Installer's FileName and DefaultDir columns take it, "short|long" where
    the long one is not 8.3, the short one as Windows makes it (its first six characters, ~ and a
    number), unique among the names taken in its folder."""
    if is_short(name):
        return name
    base, _, extension = name.rpartition(".") if "." in name else (name, "", "")
    keep = [c.upper() for c in base if c.isascii() and (c.isalnum() or c in SHORT_NAME_CHARACTERS)]
    extension = "".join(c.upper() for c in extension if c.isascii() and c.isalnum())[:3]
    number = 1
    while True:
        short = "".join(keep)[:8 - 1 - len(str(number))] + "~%d" % number + ("." + extension if extension else "")
        if short not in taken:
            taken.add(short)
            return "%s|%s" % (short, name)
        number += 1


def file_version(program):
    """The file version of a Windows program, as its version resource's fixed part carries it."""
    data = tools.read_bytes(program)
    start = data.find(struct.pack("<I", 0xFEEF04BD))
    if start < 0:
        raise SystemExit("%s has no version resource" % program)
    most, least = struct.unpack_from("<II", data, start + 8)
    return "%d.%d.%d.%d" % (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


def file_id(entry, place):
    return "Program" if entry.source == PROGRAM else "File_" + re.sub(r"[^A-Za-z0-9_]", "_", place)


def file_rows(entries):
    """The <File> elements of the program's component, the program its key path."""
    rows = []
    for entry, place in contents.held(entries, "windows-installer"):
        key = ' KeyPath="yes"' if entry.source == PROGRAM else ""
        rows.append('            <File Id="%s" Name="%s" Source="%s"%s/>'
                    % (file_id(entry, place), place, place, key))
    return "\n".join(rows)


def package_code(name, version, platform, source, files, places):
    """Changes with any byte of any file in the folder files, or of the tables' source; the same on
    a rebuild."""
    digest = hashlib.sha256(source.encode())
    for place in places:
        digest.update(("\n%s %s" % (place, hashlib.sha256(tools.read_bytes(os.path.join(files, place))).hexdigest()))
                      .encode())
    return code_of(name, "package/%s/%s/%s" % (version, platform, digest.hexdigest()))


def quoted(text):
    return "'%s'" % text.replace("'", "''")


def main(arguments):
    named = tools.options(__doc__, arguments, ["contents", "staged", "source", "package", "work-dir", "epoch", "name",
                                               "version", "product-version", "platform", "manufacturer", "title",
                                               "summary", "icon"])
    contents_file, staged, source, package, work = (named.contents, named.staged, named.source, named.package,
                                                    named.work_dir)
    epoch, name, version = named.epoch, named.name, named.version
    platform, manufacturer = named.platform, named.manufacturer
    entries = contents.read(contents_file)
    x64 = platform == "x64"
    values = {
        "NAME": name, "VERSION": version, "PRODUCT_VERSION": named.product_version, "MANUFACTURER": manufacturer,
        "UPGRADE_CODE": code_of(name, "upgrade/" + platform),
        "PRODUCT_CODE": code_of(name, "product/%s/%s" % (version, platform)),
        "COMPONENT_CODE": code_of(name, "component/program/" + platform),
        "PROGRAM_FILES_FOLDER": "ProgramFiles64Folder" if x64 else "ProgramFilesFolder",
        "WIN64": "yes" if x64 else "no", "FILES": file_rows(entries),
        "TITLE": named.title, "SUMMARY": named.summary, "ICON_ID": ICON_ID, "ICON": ICON_SOURCE,
    }
    wxs = tools.filled(tools.read_text(source), values)
    shutil.rmtree(work, ignore_errors=True)
    files = os.path.join(work, "files")
    places = contents.lay_out(entries, "windows-installer", staged, files, int(epoch))
    shutil.copyfile(named.icon, os.path.join(files, ICON_SOURCE))
    with open(os.path.join(work, name + ".wxs"), "w", encoding="utf-8") as written:
        written.write(wxs)
    msi = os.path.join(work, name + ".msi")
    # wixl dates the package's summary by the clock, and gives it a new package code each time:
    # the clock is stopped at EPOCH for it, and the code is set afterwards. It takes the files'
    # sources, with their times, from the folder it runs in.
    clock = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")
    tools.run("faketime", "-f", clock, "wixl", "--arch", platform, "-o", msi, os.path.join(work, name + ".wxs"),
              cwd=files, env={"TZ": "UTC"})
    tools.run("msibuild", msi, "-s", "%s %s" % (name, version), manufacturer,
              "%s;1033" % ("x64" if x64 else "Intel"),
              "{%s}" % package_code(name, version, platform, wxs, files, places + [ICON_SOURCE]))
    queries = []
    taken = set()
    for entry, place in contents.held(entries, "windows-installer"):
        update = "`FileName` = %s" % quoted(short_name(place, taken))
        if entry.source == PROGRAM:
            update += ", `Version` = %s" % quoted(file_version(os.path.join(files, place)))
        queries.append("UPDATE `File` SET %s WHERE `File` = %s" % (update, quoted(file_id(entry, place))))
    queries.append("UPDATE `Directory` SET `DefaultDir` = %s WHERE `Directory` = 'INSTALLDIR'"
                   % quoted(short_name(name, set())))
    queries.append("UPDATE `Shortcut` SET `Name` = %s WHERE `Shortcut` = 'StartMenu'"
                   % quoted(short_name(named.title, set())))
    # The folder on PATH, at its end, for the whole machine (=-*), taken off on removal; with the
    # standard actions that write and remove environment strings, at their usual places.
    queries += [
        "CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, "
        "`Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)",
        "INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) "
        "VALUES ('PATH', '=-*PATH', '[~];[INSTALLDIR]', 'Program')",
        "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3300)",
        "INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)",
    ]
    tools.run("msibuild", msi, *[part for query in queries for part in ("-q", query)])
    shutil.copyfile(msi, package)


if __name__ == "__main__":
    main(sys.argv[1:])
