"""The texts that the program writes, as tests/sample/texts keeps them for every test, and its
dialogue as a terminal shows it."""
import json
import os

TEXTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "texts")


def sample_texts():
    """Each text by its name."""
    texts = {}
    with open(TEXTS, encoding="utf-8") as lines:
        for line in lines:
            if line.strip() and not line.startswith("#"):
                name, quoted = line.rstrip("\n").split(" ", 1)
                texts[name] = json.loads(quoted)
    return texts


def questions_and_rest(dialogue, count):
    """The first count questions of the dialogue (each the text up to a ": ", with it), and what
    follows them."""
    parts = dialogue.split(": ")
    if len(parts) <= count:
        raise ValueError("the dialogue has fewer questions than there are answers")
    return [part + ": " for part in parts[:count]], ": ".join(parts[count:])


def echoed(questions, answers):
    """What a terminal shows of questions answered: each answer after its question, with its Enter."""
    return "".join(question + answer + "\n" for question, answer in zip(questions, answers))
