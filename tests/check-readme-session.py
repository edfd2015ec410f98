#!/usr/bin/env python3
"""Usage: check-readme-session.py README PROGRAM

Checks README's sample session against what PROGRAM writes: the answers typed in the session
(what follows each question on its line) are given to the program at a pipe, and the session must
be its dialogue as a terminal shows it, each answer echoed after its question, the closing
prompt after the report (as tests/sample/texts has it, with no blank at the end), between the
shell's command line and its next prompt. A program whose questions, refusals or report are
worded otherwise than the README fails it.
"""

import difflib
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample"))

from texts import sample_texts  # noqa: E402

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


def as_a_terminal_shows(dialogue, answers):
    """The dialogue, written at a pipe, with each answer echoed where the program read it: after
    each question, which ends with ": "."""
    parts = dialogue.split(": ")
    shown = "".join(part + ": " + answer + "\n" for part, answer in zip(parts, answers))
    return shown + ": ".join(parts[len(answers):])


def main(arguments):
    readme_path, program = arguments
    with open(readme_path, encoding="utf-8") as readme:
        session = session_of(readme.read())
    answers = typed_answers(session)
    run = subprocess.run([program], input="".join(answer + "\n" for answer in answers), capture_output=True,
                         text=True, timeout=30)
    expected = ([COMMAND_LINE] + as_a_terminal_shows(run.stdout, answers).splitlines()
                + [sample_texts()["key-prompt"].rstrip(), "$"])
    if session != expected:
        print("%s's sample session is not what %s shows for its answers %s:" % (readme_path, program, answers))
        sys.stdout.writelines(difflib.unified_diff([line + "\n" for line in session], [line + "\n" for line in expected],
                                                   "README.md", "the program"))
        return 1
    print("README's sample session is the program's dialogue for its answers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
