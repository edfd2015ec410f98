#!/usr/bin/env python3
"""Usage: check-notices.py FILE FORM COMPILER COMPONENT=LIBRARY... -- LICENSE...

Checks the notices that a download carries for what is linked into its program. FILE names, for
each COMPONENT, the Debian package and version of the toolchain that holds LIBRARY (as COMPILER
finds it), and holds that package's copyright file in full; it holds the program's own MIT
license and, where the C library is linked in, how to link the program again with another.
FORM "full" is a download's NOTICES, which also holds the full text of each LICENSE from
/usr/share/common-licenses; FORM "debian" is a Debian package's copyright file, which refers to
those texts where a Debian system keeps them and must not hold the GPL's in full.
"""

import os
import subprocess
import sys

failures = []


def check(ok, text):
    if not ok:
        failures.append(text)


def owner(path):
    package = subprocess.run(["dpkg-query", "-S", path], capture_output=True, text=True, check=True).stdout
    package = package.split(":")[0]
    version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], capture_output=True, text=True,
                             check=True).stdout
    return package, version


def main():
    notices_file, form, compiler = sys.argv[1:4]
    rest = sys.argv[4:]
    split = rest.index("--")
    components, licenses = rest[:split], rest[split + 1:]
    notices = open(notices_file, encoding="utf-8").read()

    check("Copyright: 2026 the accident-survey developers" in notices, "no copyright line of the program's own")
    check("Permission is hereby granted, free of charge" in notices, "no MIT license text")
    for pair in components:
        name, library = pair.split("=", 1)
        found = subprocess.run([compiler, "-print-file-name=" + library], capture_output=True, text=True,
                               check=True).stdout.strip()
        package, version = owner(os.path.realpath(found))
        line = f"{name}, from the Debian package {package} {version}"
        check(line in notices, f"not named: {line}")
        copyright_file = os.path.realpath(f"/usr/share/doc/{package}/copyright")
        missing = [text for text in (raw.strip() for raw in open(copyright_file, encoding="utf-8"))
                   if text and text not in notices]
        check(not missing, f"{copyright_file} is not in full: {len(missing)} lines missing, first {missing[:1]}")
        if library == "libc.a":
            check("To link the program again with a modified C library" in notices, "no word on relinking the C library")
    for license_name in licenses:
        text = open(f"/usr/share/common-licenses/{license_name}", encoding="utf-8").read()
        if form == "full":
            check(text in notices, f"no full text of {license_name}")
        else:
            check(f"/usr/share/common-licenses/{license_name}" in notices, f"no reference to {license_name}")
            check(text[:2000] not in notices, f"the full text of {license_name}, which Debian keeps in common-licenses")

    for failure in failures:
        print(f"{notices_file}: {failure}")
    if not failures:
        print(f"{notices_file}: {', '.join(components)}, with {', '.join(licenses) or 'no other license texts'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
