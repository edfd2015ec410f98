#!/usr/bin/env python3
"""Usage: check-version-resource.py PROGRAM.exe NAME=VALUE...

Checks that the program's version resource holds each string NAME with VALUE, as Windows shows
them in the file's properties. The resource keeps its strings in UTF-16, each name followed by
its value, with padding between them.
"""

import re
import sys


def utf16(text):
    return (text + "\0").encode("utf-16-le")


def main():
    data = open(sys.argv[1], "rb").read()
    failed = False
    if utf16("VS_VERSION_INFO") not in data:
        print("no version resource")
        failed = True
    for pair in sys.argv[2:]:
        name, value = pair.split("=", 1)
        if re.search(re.escape(utf16(name)) + b"(?:\0\0)*" + re.escape(utf16(value)), data):
            print(f"{name}: {value}")
        else:
            print(f"no {name} with the value {value!r}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
