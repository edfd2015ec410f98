#!/usr/bin/env python3
"""Usage: check-hardening-claims.py README TARGET COMPILER PROGRAM LINKING

Checks what README's table of Linux downloads says of the hardening of TARGET's program, claim by
claim, against the program and the compiler that built it (COMPILER, whose binutils sit beside it
with the same prefix), and its claim of how the program is linked against LINKING, as the target's
row in cmake/Targets.cmake has it. A claim that this does not know how to check fails too, so that the table
claims nothing that no test checks. And whatever the table says, no program is marked for the
CPU's control-flow protection (IBT and SHSTK, or BTI), as README says below the table.
"""

import os
import re
import subprocess
import sys
import tempfile

# A function whose frame is far larger than a page: with stack clash protection the compiler
# probes each page of it as it grows the stack.
LARGE_FRAME = "void use(char*);\nvoid large() { char frame[200000]; use(frame); }\n"


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout


def table_cell(readme, target):
    for line in open(readme, encoding="utf-8"):
        if line.startswith("|") and re.search(r"-%s\.tar\.gz`" % re.escape(target), line):
            return line.strip().strip("|").split("|")[-1].strip()
    raise SystemExit("%s has no row for %s" % (readme, target))


def elf_type(prefix, program):
    return re.search(r"Type:\s+(\w+)", run(prefix + "readelf", "-hW", program)).group(1)


def probes_stack(compiler):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "large.cpp")
        with open(source, "w") as file:
            file.write(LARGE_FRAME)
        plain = run(compiler, "-O2", "-S", "-o", "-", source)
        protected = run(compiler, "-O2", "-fstack-clash-protection", "-S", "-o", "-", source)
    return plain != protected


def signs_return_addresses(prefix, program):
    code = run(prefix + "objdump", "-d", program)
    return re.search(r"\b(paciasp|hint\s+#0x19)\b", code) is not None


def main():
    readme, target, compiler, program, linking = sys.argv[1:6]
    prefix = compiler[: -len("g++")]
    claims = {
        "static-pie": lambda: elf_type(prefix, program) == "DYN",
        "static": lambda: elf_type(prefix, program) == "EXEC",
        "stack clash protection": lambda: probes_stack(compiler),
        "return addresses signed (PAC) in its own code": lambda: signs_return_addresses(prefix, program),
    }
    failures = []
    cell = table_cell(readme, target)
    claimed = [claim.strip() for claim in cell.split(",")]
    if linking not in claimed or {"static", "static-pie"} - {linking} & set(claimed):
        failures.append("claims %s, while the target's row says %s" % (cell, linking))
    for claim in (part.strip() for part in cell.split(",")):
        if claim not in claims:
            failures.append("claims %r, which no test checks" % claim)
        elif not claims[claim]():
            failures.append("claims %r, which does not hold" % claim)
    notes = run(prefix + "readelf", "-nW", program)
    for marking in ("IBT", "SHSTK", "BTI"):
        if re.search(r"feature:.*\b%s\b" % marking, notes):
            failures.append("is marked for %s, which README says no program is" % marking)
    for failure in failures:
        print("%s (%s): %s" % (program, target, failure))
    if not failures:
        print("%s (%s): %s, as README says" % (program, target, cell))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
