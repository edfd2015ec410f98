"""The release targets, as cmake/Targets.cmake lists them: its rows, each with the compiler that
builds it."""

import collections
import os

from tools import run

Target = collections.namedtuple("Target", "name debian rpm triplet machine linking emulator oldest compiler")


def read(source_dir):
    printed = run("cmake", "-DROWS=ON", "-P", os.path.join(source_dir, "cmake", "Targets.cmake"))
    return [Target(*("" if field == "-" else field for field in line.split())) for line in printed.splitlines()]
