#!/usr/bin/env python3
"""Usage: check-spdx.py DOWNLOAD NOTICES EPOCH

Checks DOWNLOAD.spdx.json, the bill of materials of a program download, against the download and
the notices of its program (NOTICES: its NOTICES, or a Debian package's copyright file): an SPDX
2.3 document created at EPOCH that describes the download with its SHA-256, which contains the
program, which links statically each component that the notices name, from the same Debian
package in the same version; the program's license expression holds MIT and every component's
terms, and each LicenseRef- among them has its text. And the rules of SPDX 2.3 and of the NTIA's
minimum elements that matter here: the fields that SPDX 2.3 requires of the document and
of each package, identifiers that are unique and well formed, every relationship between elements
that are there, a creating tool with its version, a supplier and a version for every package, and
for each component the package URL of its Debian package and the source package it was built from,
or, for what a web page holds beside its program (its terminal), npm's package URL, as its notices
name it.
"""

import datetime
import hashlib
import json
import os
import re
import sys
from urllib.parse import quote

DOCUMENT_FIELDS = ("spdxVersion", "dataLicense", "SPDXID", "name", "documentNamespace", "creationInfo")
PACKAGE_FIELDS = ("SPDXID", "name", "downloadLocation", "versionInfo", "supplier")


def spdx_rule_failures(document):
    """What breaks the rules of SPDX 2.3 and the NTIA minimum elements that matter here."""
    failures = ["the document has no %s" % field for field in DOCUMENT_FIELDS if field not in document]
    creators = document.get("creationInfo", {}).get("creators", [])
    if not any(re.fullmatch(r"Tool: \S+-\d+(\.\d+)*(\+[0-9A-Za-z.]+)?", creator) for creator in creators):
        failures.append("no creating tool with its version among the creators %s" % creators)
    identifiers = ["SPDXRef-DOCUMENT"]
    for package in document.get("packages", []):
        failures.extend("the package %s has no %s" % (package.get("SPDXID"), field)
                        for field in PACKAGE_FIELDS if not package.get(field))
        if not re.fullmatch(r"Organization: .+|Person: .+|NOASSERTION", package.get("supplier", "")):
            failures.append("%s's supplier is %r" % (package.get("SPDXID"), package.get("supplier")))
        identifiers.append(package.get("SPDXID", ""))
    for identifier in identifiers:
        if not re.fullmatch(r"SPDXRef-[A-Za-z0-9.-]+", identifier):
            failures.append("%r is not an SPDX identifier" % identifier)
    if len(set(identifiers)) != len(identifiers):
        failures.append("the identifiers %s are not unique" % identifiers)
    for relationship in document.get("relationships", []):
        for end in ("spdxElementId", "relatedSpdxElement"):
            if relationship.get(end) not in identifiers:
                failures.append("a relationship points at %s, which is not in the document" % relationship.get(end))
    return failures


def main():
    download, notices_file, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    failures = []

    def check(ok, text):
        if not ok:
            failures.append(text)

    document = json.load(open(download + ".spdx.json", encoding="utf-8"))
    packages = {package["SPDXID"]: package for package in document["packages"]}
    relations = {(r["spdxElementId"], r["relationshipType"], r["relatedSpdxElement"]) for r in document["relationships"]}
    created = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")

    check(document.get("spdxVersion") == "SPDX-2.3", "not SPDX 2.3")
    check(document.get("dataLicense") == "CC0-1.0", "data license is not CC0-1.0")
    check(document.get("creationInfo", {}).get("created") == created, "not created at %s" % created)
    whole = packages.get("SPDXRef-Download", {})
    checksum = hashlib.sha256(open(download, "rb").read()).hexdigest()
    check(whole.get("name") == os.path.basename(download), "does not name the download")
    check(whole.get("checksums") == [{"algorithm": "SHA256", "checksumValue": checksum}],
          "the download's SHA-256 is not %s" % checksum)
    check(("SPDXRef-DOCUMENT", "DESCRIBES", "SPDXRef-Download") in relations, "does not describe the download")
    check(("SPDXRef-Download", "CONTAINS", "SPDXRef-Program") in relations, "the download does not contain the program")
    check(packages.get("SPDXRef-Program", {}).get("licenseDeclared") == "MIT", "the program is not MIT")

    failures.extend(spdx_rule_failures(document))
    contained = {}
    for key, package in packages.items():
        if key.startswith("SPDXRef-Component-") and ("SPDXRef-Download", "CONTAINS", key) in relations:
            # What the page holds beside its program, from npm: its terminal.
            wanted = "pkg:npm/%s@%s" % (quote(package["name"], safe=""), package["versionInfo"])
            locators = [ref.get("referenceLocator", "") for ref in package.get("externalRefs", [])]
            check(locators == [wanted], "%s has no purl %s" % (key, wanted))
            contained[(package["name"], package["versionInfo"])] = package
        elif key.startswith("SPDXRef-Component-"):
            wanted = "pkg:deb/debian/%s@%s?arch=" % (package["name"], quote(package["versionInfo"], safe=".~"))
            locators = [ref.get("referenceLocator", "") for ref in package.get("externalRefs", [])
                        if ref.get("referenceType") == "purl"]
            check(len(locators) == 1 and locators[0].startswith(wanted), "%s has no purl %s..." % (key, wanted))
            check(re.match(r"built from the Debian source package \S+ \S+ \(pkg:deb/debian/\S+\?arch=source\)$",
                           package.get("sourceInfo", "")), "%s does not name its source package" % key)

    linked = {(p["comment"].split(", as the Debian package ")[0], p["name"], p["versionInfo"]): p
              for key, p in packages.items() if ("SPDXRef-Program", "STATIC_LINK", key) in relations}
    named = set()
    for line in open(notices_file, encoding="utf-8"):
        found = re.match(r"^ (.+), from the Debian package (.+): (.+)$", line.rstrip("\n"))
        if found:
            for package in found.group(2).split(", "):
                name, version = package.split(" ")
                named.add((found.group(1), name, version))
    check(named and named == set(linked), "links %s, while the notices name %s" % (sorted(linked), sorted(named)))
    notices_text = open(notices_file, encoding="utf-8").read()
    held = set(re.findall(r"^==== The terminal: \S+ (\S+), from npm's package ([^\s,]+)", notices_text, re.M))
    check(held == {(version, name) for name, version in contained},
          "holds %s from npm, while the notices name %s" % (sorted(contained), sorted(held)))
    terms = set(whole.get("licenseDeclared", "").split(" AND "))
    check("MIT" in terms, "the download's license has no MIT")
    for key, package in list(linked.items()) + list(contained.items()):
        missing = set(package["licenseDeclared"].split(" AND ")) - terms
        check(not missing, "the download's license has nothing of %s's %s" % (key[1], " AND ".join(sorted(missing))))
    texts = {info["licenseId"]: info.get("extractedText", "") for info in document.get("hasExtractedLicensingInfos", [])}
    for term in sorted(terms):
        if term.startswith("LicenseRef-"):
            check(texts.get(term, "").strip(), "%s has no text among the extracted licensing infos" % term)

    for failure in failures:
        print("%s.spdx.json: %s" % (download, failure))
    if not failures:
        print("%s.spdx.json: %d components, as the notices name them" % (download, len(linked)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
