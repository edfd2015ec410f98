#!/usr/bin/env python3
"""Usage: check-quoted-texts.py ROOT

README's prose and the manual quote some of the program's texts: the refusals, the closing
prompt, the diagnostics of a failed run. Each quote must be the text as tests/sample/texts keeps
it, which is the program's, so that a text reworded in the program and its tests, and not in the
documents, fails here, naming the document and the text. (README's sample session is checked
against the program itself, by check-readme-session.py.)
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample"))

from texts import sample_texts  # noqa: E402

# The texts that the documents quote, by their names; a diagnostic is quoted from its message on,
# after the program's name.
QUOTED = ("not-a-number", "negative-number", "key-prompt", "input-ended", "unreadable", "out-of-memory", "unwritable")
# Each document that quotes them, with how it writes the reason that a diagnostic gives.
DOCUMENTS = {"README.md": "<reason>", "doc/accident-survey.1.in": "reason"}


def quote(text, reason):
    """A text as a document quotes it: without its line end, a diagnostic without the name."""
    return re.sub(r"^accident-survey: ", "", text.rstrip("\n")).replace("{reason}", reason)


def prose(text):
    """A document's text with its lines joined, and troff's escapes of - and of fonts taken out."""
    return re.sub(r"\s+", " ", re.sub(r"\\f[BIR]", "", text.replace("\\-", "-")))


def missing(root, texts):
    found = []
    for document, reason in DOCUMENTS.items():
        with open(os.path.join(root, document), encoding="utf-8") as file:
            words = prose(file.read())
        for name in QUOTED:
            quoted = quote(texts[name], reason)
            if prose(quoted) not in words:
                found.append("%s does not quote %s as the program writes it: %r" % (document, name, quoted))
    return found


def main(root):
    problems = missing(root, sample_texts())
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
