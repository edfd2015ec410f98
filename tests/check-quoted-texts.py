#!/usr/bin/env python3
"""Usage: check-quoted-texts.py ROOT

README's prose and the manual quote some of the program's texts: the refusals, the closing
prompt, the message of an input that ended too soon. Each quote must be the text as
tests/sample/texts keeps it, which is the program's, so that a text reworded in the program and
its tests, and not in the documents, fails here, naming the document and the text. (README's
sample session is checked against the program itself, by check-readme-session.py.)
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample"))

from texts import sample_texts  # noqa: E402

# What each document quotes, by the texts' names; a diagnostic is quoted from its message on,
# after the program's name.
QUOTED = {
    "README.md": ("not-a-number", "negative-number", "key-prompt", "input-ended"),
    "doc/accident-survey.1.in": ("not-a-number", "negative-number", "key-prompt", "input-ended"),
}


def quote(text):
    """A text as a document quotes it: without its line end, a diagnostic without the name."""
    return re.sub(r"^accident-survey: ", "", text.rstrip("\n"))


def prose(text):
    """A document's text with its lines joined and troff's escapes of - taken back."""
    return re.sub(r"\s+", " ", text.replace("\\-", "-"))


def missing(root, texts):
    found = []
    for document, names in QUOTED.items():
        with open(os.path.join(root, document), encoding="utf-8") as file:
            words = prose(file.read())
        for name in names:
            if prose(quote(texts[name])) not in words:
                found.append("%s does not quote %s as the program writes it: %r" % (document, name, quote(texts[name])))
    return found


def main(root):
    problems = missing(root, sample_texts())
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
