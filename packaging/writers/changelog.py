"""CHANGELOG.md, in the style of Keep a Changelog, read and written again as a Debian and an RPM
package's changelog."""

import datetime
import re


def released_entries(markdown):
    """Each released entry ("## [version] - YYYY-MM-DD"; one without a date, as Unreleased, is left
    out), newest first, as (version, date, lines), where each line is (kind, text): kind is
    "section" (a ### title), "item" (a "- " line), "more" (the indented rest of an item) or
    "text"."""
    entries = []
    lines = None
    for line in markdown.split("\n"):
        heading = re.match(r"^## \[([^\]]+)\] - ([0-9]+-[0-9]+-[0-9]+)$", line)
        if heading:
            lines = []
            entries.append((heading.group(1), datetime.date.fromisoformat(heading.group(2)), lines))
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
    if not entries:
        raise ValueError('the changelog has no entry of the form "## [version] - date"')
    return entries


def newest_section(markdown):
    """The version of the changelog's first section, released or not."""
    found = re.search(r"^## \[([^\]]+)\]", markdown, re.M)
    return found.group(1) if found else None


def _midnight(date):
    return datetime.datetime(date.year, date.month, date.day, tzinfo=datetime.timezone.utc)


def debian(entries, name, maintainer):
    """The entries in Debian's changelog format: a native package's changelog.gz is read as one."""
    written = []
    for version, date, lines in entries:
        text = "%s (%s) unstable; urgency=medium\n\n" % (name, version)
        for kind, line in lines:
            text += {"section": "  %s:\n", "item": "  * %s\n", "more": "    %s\n"}.get(kind, "  %s\n") % line
        text += "\n -- %s  %s\n" % (maintainer, _midnight(date).strftime("%a, %d %b %Y %H:%M:%S %z"))
        written.append(text)
    return "\n".join(written)


def rpm(entries, maintainer, release):
    """The entries in RPM's %changelog format, an item a "- " line."""
    written = []
    for version, date, lines in entries:
        text = "* %s %s - %s-%s\n" % (_midnight(date).strftime("%a %b %d %Y"), maintainer, version, release)
        for kind, line in lines:
            if kind == "more":
                text += "  %s\n" % line
            elif kind != "section":
                text += "- %s\n" % line
        written.append(text)
    return "\n".join(written)
