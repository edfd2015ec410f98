#!/usr/bin/env python3
"""Usage: check-readme-session.py README PROGRAM PICTURE WEB_PICTURE ANSWERS

Checks README's sample session against what PROGRAM writes: the answers typed in the session
(what follows each question on its line) are given to the program at a pipe, and the session must
be its dialogue as a terminal shows it, each answer echoed after its question, the closing
prompt after the report (as tests/sample/texts has it, with no blank at the end), between the
shell's command line and its next prompt. Then README's pictures: what PICTURE's text chunk
Dialogue says the window showed (scripts/take-screenshot records it) must be the program's
dialogue for the answers in ANSWERS, as a terminal shows it, and the closing prompt; and so must
what WEB_PICTURE's says the web page's terminal showed (scripts/take-web-screenshot), whose rows
keep no blanks at their ends. A program whose questions, refusals or report are worded otherwise
than the README, or a picture, fails it, until the README is edited and the picture made again.
"""

import difflib
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample"))

from texts import echoed, questions_and_rest, sample_texts  # noqa: E402

COMMAND_LINE = "$ accident-survey"


def session_of(readme):
    """The lines of the fenced block under the heading "Sample session"."""
    lines = readme.splitlines()
    start = lines.index("## Sample session")
    opening = lines.index("```", start)
    return lines[opening + 1:lines.index("```", opening + 1)]


def typed_answers(session):
    """What the session's lines with a question on them have after the question."""
    return [line.rsplit(": ", 1)[1] for line in session if ": " in line]


def shown_for(program, answers):
    """What a terminal shows of the program's dialogue for the answers, up to the closing prompt."""
    run = subprocess.run([program], input="".join(answer + "\n" for answer in answers), capture_output=True,
                         text=True, timeout=30)
    questions, rest = questions_and_rest(run.stdout, len(answers))
    return echoed(questions, answers) + rest + sample_texts()["key-prompt"]


def recorded_dialogue(picture):
    """The text of the PNG's tEXt chunk Dialogue, or None."""
    with open(picture, "rb") as png:
        data = png.read()
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"tEXt" and body.startswith(b"Dialogue\0"):
            return body[len(b"Dialogue\0"):].decode("latin-1")
        at += 12 + length
    return None


def differs(name, found, expected, source):
    print("%s is not what %s shows:" % (name, source))
    sys.stdout.writelines(difflib.unified_diff(found.splitlines(True), expected.splitlines(True), name, source))
    return 1


def rows_of(text):
    """The text as a terminal's rows show it, with no blanks at the lines' ends."""
    return "".join(line.rstrip(" ") + "\n" for line in text.splitlines())


def main(arguments):
    readme_path, program, picture, web_picture, answers_path = arguments
    with open(readme_path, encoding="utf-8") as readme:
        session = session_of(readme.read())
    answers = typed_answers(session)
    expected = "\n".join([COMMAND_LINE] + shown_for(program, answers).rstrip().splitlines() + ["$"]) + "\n"
    if "\n".join(session) + "\n" != expected:
        return differs("%s's sample session, for its answers %s," % (readme_path, answers), "\n".join(session) + "\n",
                       expected, program)
    with open(answers_path, encoding="utf-8") as sample:
        dialogue = shown_for(program, sample.read().split())
    for path, maker, shown in [(picture, "scripts/take-screenshot", dialogue),
                               (web_picture, "scripts/take-web-screenshot", rows_of(dialogue))]:
        recorded = recorded_dialogue(path)
        if recorded is None:
            print("%s records no dialogue: make it again with %s" % (path, maker))
            return 1
        if recorded != shown:
            return differs("%s (make it again with %s)" % (path, maker), recorded, shown, program)
    print("README's sample session and pictures are the program's dialogue")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
