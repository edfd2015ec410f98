"""The texts that the program writes, as tests/sample/texts keeps them for every test."""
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
