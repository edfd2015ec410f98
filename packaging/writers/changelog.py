"""CHANGELOG.md, in the style of Keep a Changelog, read and written again as a Debian and an RPM
package's changelog."""

import collections
import datetime
import re


# An entry: its version, its time (a datetime in UTC), whether it is a release's, and its lines,
# each (kind, text): kind is "section" (a ### title), "item" (a "- " line), "more" (the indented
# rest of an item) or "text".
Entry = collections.namedtuple("Entry", "version time released lines")

# What an [Unreleased] section with nothing in it yet says in a package, whose changelog entries
# each need a line.
NOTHING_YET = ("item", "No change recorded since the last release.")


def entries(markdown, version, epoch):
    """The changelog's entries, newest first: each released one ("## [version] - YYYY-MM-DD"), at
    midnight UTC of its date; and before them, where the newest section is [Unreleased], that
    section as the entry of version, a build's between two releases, at the time epoch (seconds
    since 1970) of its sources."""
    found = []
    lines = None
    for line in markdown.split("\n"):
        heading = re.match(r"^## \[([^\]]+)\]( - ([0-9]+-[0-9]+-[0-9]+))?$", line)
        if heading and heading.group(3):
            lines = []
            found.append(Entry(heading.group(1), _midnight(datetime.date.fromisoformat(heading.group(3))), True,
                               lines))
        elif heading and heading.group(1) == "Unreleased" and not found:
            lines = []
            found.append(Entry(version, datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc), False,
                               lines))
        elif line.startswith("## "):
            lines = None
        elif lines is None or line == "":
            continue
        elif line.startswith("### "):
            lines.append(("section", line[4:]))
        elif line.startswith("- "):
            lines.append(("item", line[2:]))
        elif re.match(r"^  +", line):
            lines.append(("more", line.lstrip(" ")))
        else:
            lines.append(("text", line))
    if not found:
        raise ValueError('the changelog has no entry of the form "## [version] - date", nor [Unreleased] first')
    return [entry._replace(lines=[NOTHING_YET]) if not (entry.released or entry.lines) else entry for entry in found]


def _midnight(date):
    return datetime.datetime(date.year, date.month, date.day, tzinfo=datetime.timezone.utc)


def debian(entries, name, maintainer):
    """The entries in Debian's changelog format: a native package's changelog.gz is read as one."""
    written = []
    for version, time, _, lines in entries:
        text = "%s (%s) unstable; urgency=medium\n\n" % (name, version)
        for kind, line in lines:
            text += {"section": "  %s:\n", "item": "  * %s\n", "more": "    %s\n"}.get(kind, "  %s\n") % line
        text += "\n -- %s  %s\n" % (maintainer, time.strftime("%a, %d %b %Y %H:%M:%S %z"))
        written.append(text)
    return "\n".join(written)


def rpm(entries, maintainer, release):
    """The entries in RPM's %changelog format, an item a "- " line."""
    written = []
    for version, time, _, lines in entries:
        text = "* %s %s - %s-%s\n" % (time.strftime("%a %b %d %Y"), maintainer, version, release)
        for kind, line in lines:
            if kind == "more":
                text += "  %s\n" % line
            elif kind != "section":
                text += "- %s\n" % line
        written.append(text)
    return "\n".join(written)
