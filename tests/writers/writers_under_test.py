"""The writers that these tests test, and the fixtures they test them on.

The writers live in packaging/writers; load() imports one from there, so that
`python3 -m unittest discover -s tests/writers`, run from the project's root, needs no set-up."""

import importlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
WRITERS = os.path.normpath(os.path.join(HERE, "..", "..", "packaging", "writers"))


def load(name):
    if WRITERS not in sys.path:
        sys.path.insert(0, WRITERS)
    return importlib.import_module(name)


def fixture(name):
    """The text of a fixture."""
    with open(os.path.join(FIXTURES, name), encoding="utf-8") as text:
        return text.read()
