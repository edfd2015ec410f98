"""What a desktop reads of the program: its desktop entry, by which menus list it and start it in a
terminal, and its AppStream metainfo, by which software centres list it. Both are filled in from
templates (packaging/*.desktop.in, *.metainfo.xml.in); the application's id, which names the
entry, its icons and its metainfo, is the name that packaging/contents gives the entry.
"""

import os
import xml.sax.saxutils

import contents
import tools

DESKTOP_ENTRY = ":desktop-entry"
SUFFIX = ".desktop"


def application_id(entries):
    """The id of the desktop entry's file name, the same in every package that holds it."""
    ids = set()
    for entry in entries:
        if entry.source == DESKTOP_ENTRY:
            ids.update(os.path.basename(place) for place in entry.places.values())
    if len(ids) != 1 or not next(iter(ids)).endswith(SUFFIX):
        raise contents.BadContents("packaging/contents must name the %s once, NAME%s, in every package that holds it"
                                   % (DESKTOP_ENTRY, SUFFIX))
    return ids.pop()[: -len(SUFFIX)]


def desktop_entry(template, program, title, summary, icon):
    return tools.filled(template, {"PROGRAM": program, "TITLE": title, "SUMMARY": summary, "ICON": icon})


def paragraphs(description):
    """A plain text's paragraphs (parted by blank lines) as metainfo's <p> elements."""
    parts = [" ".join(part.split()) for part in description.split("\n\n") if part.strip()]
    return "\n".join("    <p>%s</p>" % xml.sax.saxutils.escape(part) for part in parts)


def metainfo(template, names, description, releases):
    """names: the id, program, title, summary, license and developer; releases: the changelog's
    entries, newest first (changelog.entries), of which one between releases is a development
    release."""
    values = {key.upper(): xml.sax.saxutils.escape(value) for key, value in names.items()}
    values["DESCRIPTION"] = paragraphs(description)
    values["RELEASES"] = "\n".join('    <release version="%s" date="%s"%s/>'
                                   % (entry.version, entry.time.date().isoformat(),
                                      "" if entry.released else ' type="development"')
                                   for entry in releases)
    return tools.filled(template, values)
