"""The release targets, as cmake/Targets.cmake lists them: its rows, each with the compiler that
builds it, by the names of the columns that it prints above them (- is read as empty)."""

import collections
import os

from tools import run


def read(source_dir):
    columns, *rows = run("cmake", "-DROWS=ON", "-P", os.path.join(source_dir, "cmake", "Targets.cmake")).splitlines()
    target = collections.namedtuple("Target", columns.split())
    return [target(*("" if field == "-" else field for field in row.split())) for row in rows]
