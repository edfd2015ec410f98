#!/usr/bin/env python3
"""Usage: atspi-observer.py APPLICATION

What a screen reader such as Orca gets from APPLICATION (a browser, by the name it gives AT-SPI)
through AT-SPI: it keeps each event in the page's live region (a log) as it comes, and answers a
command a line on standard input with a JSON line on standard output:
  ready    looks for the application and the log of its page that is open now: whether found
  log      the events in the log kept since the last log: [[event type, text], ...]
  text     the log's text, each line as its element gives it
  focused  the focused element's role and accessible name: [role, name]
  quit     ends it
"""

import json
import sys

import pyatspi
from gi.repository import GLib

EVENTS = ("object:children-changed", "object:text-changed")


def is_log(accessible):
    """A live region of the role log, as the engine maps it: AT-SPI's role, or ARIA's by name."""
    return accessible is not None and (accessible.getRole() == pyatspi.ROLE_LOG
                                       or "xml-roles:log" in accessible.getAttributes())


def application(name):
    for found in pyatspi.Registry.getDesktop(0):
        if found is not None and found.name.lower().startswith(name.lower()):
            return found
    return None


def text_of(accessible):
    """The accessible's text, with each child's text where the child stands in it. Firefox's text
    puts a zero-width no-break space after a character beyond the Basic Multilingual Plane (an
    emoji), which nothing reads out: it is left out."""
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return "".join(text_of(child) for child in accessible)
    whole = text.getText(0, -1).replace("\ufeff", "")
    children = iter(list(accessible))
    return "".join(text_of(next(children)) if character == "\ufffc" else character for character in whole)


def within(accessible, container):
    while accessible is not None:
        if accessible == container:
            return True
        accessible = accessible.parent
    return False


def focused(root):
    found = pyatspi.findDescendant(root, lambda a: a is not None and a.getState().contains(pyatspi.STATE_FOCUSED))
    return [found.getRoleName(), found.name] if found is not None else None


def main(name):
    kept = []
    found = {}

    def on_event(event):
        log = found.get("log")
        if log is None or not within(event.source, log):
            return
        if event.type.startswith("object:children-changed"):
            kept.append([event.type, text_of(event.any_data) if event.any_data is not None else ""])
        else:
            kept.append([event.type, str(event.any_data)])

    def answer(value):
        sys.stdout.write(json.dumps(value) + "\n")
        sys.stdout.flush()

    def on_command(source, condition):
        command = sys.stdin.readline().strip()
        if command == "ready":
            found["application"] = application(name)
            application_found = found["application"]
            found["log"] = pyatspi.findDescendant(application_found, is_log) if application_found else None
            kept.clear()
            answer(found["log"] is not None)
        elif command == "log":
            answer(kept[:])
            kept.clear()
        elif command == "text":
            answer(text_of(found["log"]))
        elif command == "focused":
            answer(focused(found["application"]))
        else:
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main(sys.argv[1])
