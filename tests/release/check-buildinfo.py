#!/usr/bin/env python3
"""Usage: check-buildinfo.py DOWNLOADS DIST VERSION COMMAND...

Checks the buildinfo in DIST against deb-buildinfo(5) and the downloads that DOWNLOADS (a build's
release-downloads) names: every field that the format requires; Source and Binary the project's
package and Architecture the architectures of its Debian packages; Version VERSION; the MD5,
SHA-1 and SHA-256 checksums and sizes of every download but the source archive, SHA256SUMS and
itself; only variable assignments in Environment; and in Installed-Build-Depends, in the versions
installed here, the Debian package of each COMMAND (the tools that write the downloads) and of
every shared library that it loads.
"""

import hashlib
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "writers"))

import downloads as release_downloads  # noqa: E402
import tools  # noqa: E402

REQUIRED = ("Format", "Source", "Binary", "Architecture", "Version", "Checksums-Md5", "Checksums-Sha1",
            "Checksums-Sha256", "Build-Architecture", "Installed-Build-Depends")


def fields(text):
    """The fields of a deb822 paragraph, each value with its continuation lines unindented."""
    found = {}
    for name, value in re.findall(r"^([A-Za-z0-9-]+):[ \t]*(.*(?:\n[ \t].*)*)", text, re.M):
        found[name] = "\n".join(line.strip() for line in value.split("\n")).strip("\n")
    return found


def owner(path):
    package = tools.owning_package(path)
    return package, tools.package_version(package)


def loaded(path):
    listed = subprocess.run(["ldd", path], capture_output=True, text=True, check=False).stdout
    return re.findall(r"=> (/\S+)", listed)


def main(arguments):
    downloads_file, dist, version = arguments[:3]
    downloads = release_downloads.read(downloads_file)
    (name,) = release_downloads.names(downloads, "buildinfo")
    document = fields(open(os.path.join(dist, name), encoding="utf-8").read())
    failures = ["no %s field" % field for field in REQUIRED if field not in document]
    project = name.rsplit("-", 1)[0]
    for field, wanted in (("Format", "1.0"), ("Source", project), ("Binary", project), ("Version", version)):
        if document.get(field) != wanted:
            failures.append("%s: %s, not %s" % (field, document.get(field), wanted))
    architectures = sorted(subprocess.run(["dpkg-deb", "-f", os.path.join(dist, deb), "Architecture"],
                                          capture_output=True, text=True, check=True).stdout.strip()
                           for deb in release_downloads.names(downloads, "debian"))
    if sorted(document.get("Architecture", "").split()) != architectures:
        failures.append("Architecture: %s, not %s" % (document.get("Architecture"), " ".join(architectures)))
    for field, algorithm in (("Checksums-Md5", "md5"), ("Checksums-Sha1", "sha1"), ("Checksums-Sha256", "sha256")):
        wanted = []
        for download in release_downloads.built_from_source(downloads):
            content = open(os.path.join(dist, download), "rb").read()
            wanted.append("%s %d %s" % (hashlib.new(algorithm, content).hexdigest(), len(content), download))
        if document.get(field, "").split("\n") != wanted:
            failures.append("%s:\n%s\nnot:\n%s" % (field, document.get(field), "\n".join(wanted)))
    for line in document.get("Environment", "").split("\n"):
        if not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*="[^"]*"', line):
            failures.append("Environment holds %r, which is not an environment variable" % line)
    depends = set(re.findall(r"^(\S+) \(= (.*)\),?$", document.get("Installed-Build-Depends", ""), re.M))
    for command in arguments[3:]:
        path = subprocess.run(["sh", "-c", 'command -v "$1"', "-", command], capture_output=True, text=True,
                              check=True).stdout.strip()
        for file in [path] + loaded(os.path.realpath(path)):
            if owner(file) not in depends:
                failures.append("Installed-Build-Depends has no %s %s, of %s (%s)" % (*owner(file), file, command))
    for failure in failures:
        print("%s: %s" % (name, failure))
    if not failures:
        print("%s: every required field, the checksums of every download built, and the packages of %s and of"
              " the libraries they load" % (name, " ".join(arguments[3:])))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
