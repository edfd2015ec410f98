"""Debian's control file form (deb822), as the copyright file, the control file and the buildinfo
are written in it."""


def folded(text):
    """text as the value of a multi-line field, after its first line: each line indented by a
    space, and an empty line (or one of blanks only) written as a lone dot."""
    lines = text.rstrip("\n").split("\n")
    return "\n".join(" ." if line.strip(" \t") == "" else " " + line for line in lines)


def field(name, value):
    """A field whose value may run over lines: its first line on the field's own."""
    first, _, rest = value.partition("\n")
    written = "%s: %s" % (name, first) if first else name + ":"
    if rest:
        written += "\n" + folded(rest)
    return written + "\n"


def list_field(name, lines):
    """A field whose value is a line for each item, the first line left empty (Checksums-*,
    Installed-Build-Depends)."""
    return name + ":\n" + "".join(" %s\n" % line for line in lines)
