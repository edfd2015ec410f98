"""Writes the survey's web page, OUTPUT: one HTML file that holds everything it needs, so that it
opens from disk (file://) as well as from any static web host and asks no other host for anything.
Into the TEMPLATE go the page's STYLE and the terminal's, the page's code (ENTRY, a JavaScript
module, with each module that it imports put inside it as a data: URL), the terminal's own module
from its npm package, XTERM, as it is (in an inert script element, which the page's code imports
from: a data: URL would hold it in base64, a third larger), and what packaging/contents (CONTENTS)
puts into a web-page download, each at the place that its column names: the PROGRAM's WebAssembly (:page-program) in
base64, and the notices of everything in the page (:page-NOTICES): the program's, from NOTICES_DIR,
where notices.py wrote them, and the terminal's license. Beside the notices it writes
page-components.json, their record (components.json) with the terminal added, for the page's bill
of materials.
"""

import base64
import html
import json
import os
import re
import sys

import contents
import tools

KIND = "web-page"

IMPORT = re.compile(r'(\bfrom\s+|\bimport\s+)"([^"]+)"')
SOURCE_MAP = re.compile(r"\n//# sourceMappingURL=\S*\s*$")


class BadModule(Exception):
    pass


def terminal_module(xterm):
    return os.path.join(xterm, "lib", "xterm.mjs")


def terminal_style(xterm):
    return os.path.join(xterm, "css", "xterm.css")


def module_text(path):
    """A module's text without the comment that points at its source map: the page has none."""
    return SOURCE_MAP.sub("\n", tools.read_text(path))


def data_url(text):
    return "data:text/javascript;base64," + base64.b64encode(text.encode()).decode()


def inlined(path, seen=()):
    """The module at path with each module that it imports inlined, recursively."""
    if path in seen:
        raise BadModule("%s imports itself through %s" % (path, " -> ".join(seen)))

    def place(found):
        specifier = found.group(2)
        if not specifier.startswith("./"):
            raise BadModule("%s imports %s, which is not a module beside it" % (path, specifier))
        target = os.path.join(os.path.dirname(path), specifier[2:])
        return '%s"%s"' % (found.group(1), data_url(inlined(target, seen + (path,))))

    return IMPORT.sub(place, module_text(path))


def script_text(path, text):
    """text, checked that a script element holds it unchanged: the HTML parser would end the element
    at </script, take <!-- as the start of an escape, and change a NUL."""
    for unsafe in ("</script", "<!--", "\0"):
        if unsafe in text.lower():
            raise BadModule("%s holds %r, which a script element cannot hold as it is" % (path, unsafe))
    return text


def terminal_version(xterm):
    return json.loads(tools.read_text(os.path.join(xterm, "package.json")))["version"]


def page_notices(notices, xterm):
    """The program's notices, and the terminal's license: everything that the page holds."""
    return notices + ("\n==== The terminal: xterm.js %s, from npm's package @xterm/xterm, under the MIT license\n\n%s"
                      % (terminal_version(xterm), tools.read_text(os.path.join(xterm, "LICENSE"))))


COPYRIGHT_HOLDER = re.compile(r"^Copyright \(c\) [0-9, -]+, (.+?)(?: \(.*\))?$", re.MULTILINE)


def terminal_supplier(xterm):
    """Who supplies the terminal: the holder whom its license names first, its authors."""
    found = COPYRIGHT_HOLDER.search(tools.read_text(os.path.join(xterm, "LICENSE")))
    if found is None:
        raise BadModule("%s/LICENSE names no copyright holder" % xterm)
    return found.group(1)


def page_components(record, xterm):
    """The notices' record of what is linked into the program, with the terminal."""
    added = dict(record)
    added["packages"] = record["packages"] + [{
        "component": "xterm.js, the page's terminal", "package": "@xterm/xterm", "version": terminal_version(xterm),
        "ecosystem": "npm", "license": "MIT", "supplier": terminal_supplier(xterm)}]
    return added


def parts(entries, program, notices, xterm, source_dir):
    """What goes into the page at each place that packaging/contents gives a web-page download."""
    filled = {}
    for entry, place in contents.held(entries, KIND):
        if entry.source == ":page-program":
            value = base64.b64encode(program).decode()
        elif entry.source == ":page-NOTICES":
            value = html.escape(page_notices(notices, xterm))
        elif contents.is_made(entry):
            raise contents.BadContents("a web page holds no %s" % entry.source)
        else:
            value = html.escape(tools.read_text(os.path.join(source_dir, entry.source)))
        filled[place.upper()] = value
    return filled


def check_places(template, entries):
    """Each file that packaging/contents puts into a web-page download has its @PLACE@ in the
    template: a place that the template lacks would leave the file out without a word."""
    for entry, place in contents.held(entries, KIND):
        if "@%s@" % place.upper() not in template:
            raise contents.BadContents("packaging/contents puts %s into the %s column as %s, but the page's template "
                                       "has no @%s@ to put it at" % (entry.source, KIND, place, place.upper()))


def page(template, values, entry, xterm):
    terminal = terminal_module(xterm)
    filled = dict(values)
    filled.update({"TERMINAL_STYLE": tools.read_text(terminal_style(xterm)),
                   "TERMINAL_MODULE": script_text(terminal, module_text(terminal)),
                   "SCRIPT": script_text(entry, inlined(entry))})
    return tools.filled(template, filled)


def main():
    arguments = tools.options(__doc__, sys.argv[1:], required=[
        "contents", "template", "style", "entry", "xterm", "program", "notices-dir", "source-dir", "title", "version",
        "summary", "output"])
    notices = tools.read_text(os.path.join(arguments.notices_dir, "NOTICES"))
    values = parts(contents.read(arguments.contents), tools.read_bytes(arguments.program), notices, arguments.xterm,
                   arguments.source_dir)
    values.update({"STYLE": tools.read_text(arguments.style), "TITLE": html.escape(arguments.title),
                   "VERSION": html.escape(arguments.version), "SUMMARY": html.escape(arguments.summary)})
    template = tools.read_text(arguments.template)
    check_places(template, contents.read(arguments.contents))
    with open(arguments.output, "w", encoding="utf-8") as out:
        out.write(page(template, values, arguments.entry, arguments.xterm))
    record = json.loads(tools.read_text(os.path.join(arguments.notices_dir, "components.json")))
    with open(os.path.join(arguments.notices_dir, "page-components.json"), "w", encoding="utf-8") as out:
        json.dump(page_components(record, arguments.xterm), out, indent=2)
        out.write("\n")


if __name__ == "__main__":
    main()
