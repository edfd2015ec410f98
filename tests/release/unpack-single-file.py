#!/usr/bin/env python3
"""Usage: unpack-single-file.py CONTENTS DOWNLOAD FOLDER

Takes apart a download that is one file, the web page (.html) or the program for WASI runtimes
(.wasm), into FOLDER, a file for each place that packaging/contents (CONTENTS) gives its kind: the
page's elements by their ids (the program's WebAssembly decoded from base64, other text unescaped),
the program's custom sections by their names, and module, the program as it was linked (without
those sections), so that check-contents.py can check them as it checks an unpacked archive.
"""

import base64
import html.parser
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "writers"))

import contents  # noqa: E402
import wasi_program  # noqa: E402
import wasm  # noqa: E402


class ElementTexts(html.parser.HTMLParser):
    """The text of each element that has an id, unescaped."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.texts = {}
        self.open = []

    def handle_starttag(self, tag, attributes):
        self.open.append((tag, dict(attributes).get("id")))
        if self.open[-1][1] is not None:
            self.texts[self.open[-1][1]] = ""

    def handle_endtag(self, tag):
        while self.open and self.open.pop()[0] != tag:
            pass

    def handle_data(self, data):
        for _, identifier in self.open:
            if identifier is not None:
                self.texts[identifier] += data


def page_parts(entries, page):
    parser = ElementTexts()
    parser.feed(page.decode("utf-8"))
    parts = {}
    for entry, place in contents.held(entries, "web-page"):
        text = parser.texts.get(place)
        if text is None:
            raise SystemExit("the page has no element %s for %s" % (place, entry.source))
        parts[place] = base64.b64decode(text) if entry.source == ":page-program" else text.encode()
    return parts


def program_parts(entries, program):
    sections = wasm.custom_sections(program)
    parts = {}
    for _, place in contents.held(entries, wasi_program.KIND):
        if place != wasi_program.MODULE:
            parts[place] = sections[place]
    added = sum(len(wasm.custom_section(name, content)) for name, content in parts.items())
    parts[wasi_program.MODULE] = program[: len(program) - added]
    return parts


def main(arguments):
    contents_file, download, folder = arguments
    entries = contents.read(contents_file)
    data = open(download, "rb").read()
    parts = page_parts(entries, data) if download.endswith(".html") else program_parts(entries, data)
    os.makedirs(folder)
    for place, content in parts.items():
        with open(os.path.join(folder, place), "wb") as part:
            part.write(content)


if __name__ == "__main__":
    main(sys.argv[1:])
