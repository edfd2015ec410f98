"""Reading a copyright file in Debian's machine-readable format: which licenses its Files
paragraphs give a source file, and the text of a license."""

import re


def is_machine_readable(text):
    return re.match(r"Format: https?://www\.debian\.org/doc/packaging-manuals/copyright-format/", text) is not None


def _pattern_regex(pattern):
    """A pattern of a Files field as a regular expression: * stands for any characters, / included,
    and ? for one."""
    return "^" + "".join(".*" if c == "*" else "." if c == "?" else re.escape(c) for c in pattern) + "$"


def files_paragraphs(text):
    """The (patterns, license) of each paragraph that has a Files field, in order: its patterns as
    regular expressions, its license as the short name on its License field's first line."""
    paragraphs = []
    in_files = False
    for line in text.split("\n"):
        files = re.match(r"^Files:(.*)$", line)
        if files:
            paragraphs.append(([], ""))
            in_files = True
            value = files.group(1)
        elif in_files and re.match(r"^[ \t]", line):
            value = line[1:]
        else:
            in_files = False
            value = ""
            license_field = re.match(r"^License:[ \t]*(.*[^ \t])", line)
            if paragraphs and not paragraphs[-1][1] and license_field:
                paragraphs[-1] = (paragraphs[-1][0], license_field.group(1))
        if paragraphs:
            paragraphs[-1][0].extend(_pattern_regex(pattern) for pattern in value.split())
    return paragraphs


def licenses_of(paragraphs, source):
    """The licenses that the paragraphs give source, a path in the upstream source: those of every
    paragraph that names it, and only where none does, that of the paragraph of all files
    (Files: *). Every paragraph, not only the last, as the format would have it: the paragraphs
    overlap where a file holds code under two licenses (gdtoa's qnan.c is David M. Gay's and
    Lucent's), and a notice too many is safer than one too few."""
    named = []
    fallback = []
    for patterns, license_name in paragraphs:
        for regex in patterns:
            if regex == "^.*$":
                fallback.append(license_name)
            elif re.search(regex, source):
                named.append(license_name)
                break
    return list(dict.fromkeys(named or fallback))


def license_text(text, name):
    """The text of the license with the short name, from the first License field of that name that
    has one, as plain lines; empty if none has."""
    found = re.search(r"\nLicense:[ \t]*%s[ \t]*\n((?:[ \t][^\n]*\n?)+)" % re.escape(name), text)
    if not found:
        return ""
    lines = ["" if re.fullmatch(r"[ \t]\.?[ \t]*", line) else line[1:] for line in found.group(1).split("\n")]
    return "\n".join(lines).rstrip("\n")
