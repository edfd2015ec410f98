"""Writes, beside each program DOWNLOAD (an archive or a package of the program NAME at VERSION),
<download>.spdx.json, its bill of materials as an SPDX 2.3 document: the download with its
SHA-256, which CONTAINS the program, which has each component linked into it (STATIC_LINK): the
Debian package it came from, with its version, a package URL a vulnerability scanner can match,
the source package it was built from, and its license (or, for the web page's terminal, the npm
package, with npm's package URL). COMPONENTS is the notices' record of them
(notices.py), with the program's license expression and the text of each license that SPDX has no
identifier for. HOLDER is the program's copyright holder and SUPPLIER its developers as SPDX names
an organization; the document's time is EPOCH, so that a rebuild writes the same bytes.
"""

import datetime
import hashlib
import json
import sys
import urllib.parse

import tools


def purl(package, version, architecture):
    """The package URL of a Debian package: pkg:deb/debian/<name>@<version>?arch=<architecture>."""
    return "pkg:deb/debian/%s@%s?arch=%s" % (package, urllib.parse.quote(version, safe=".~"), architecture)


def npm_package(number, component):
    """A component that came from npm, by the lockfile: its package URL is npm's, its supplier the
    holder that its license names."""
    return {
        "SPDXID": "SPDXRef-Component-%d" % number,
        "name": component["package"],
        "versionInfo": component["version"],
        "supplier": "Organization: %s" % component["supplier"],
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": component["license"],
        "licenseDeclared": component["license"],
        "copyrightText": "NOASSERTION",
        "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                          "referenceLocator": "pkg:npm/%s@%s" % (urllib.parse.quote(component["package"], safe=""),
                                                                 component["version"])}],
        "comment": "%s, as the npm package %s %s holds it" % (component["component"], component["package"],
                                                              component["version"]),
    }


def component_package(number, component):
    if component.get("ecosystem") == "npm":
        return npm_package(number, component)
    source = "%s %s" % (component["source"], component["sourceVersion"])
    return {
        "SPDXID": "SPDXRef-Component-%d" % number,
        "name": component["package"],
        "versionInfo": component["version"],
        "supplier": "Organization: Debian",
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": component["license"],
        "licenseDeclared": component["license"],
        "copyrightText": "NOASSERTION",
        "sourceInfo": "built from the Debian source package %s (%s)"
                      % (source, purl(component["source"], component["sourceVersion"], "source")),
        "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                          "referenceLocator": purl(component["package"], component["version"],
                                                   component["architecture"])}],
        "comment": "%s, as the Debian package %s %s holds it" % (component["component"], component["package"],
                                                                 component["version"]),
    }


def document(download, checksum, record, name, version, holder, supplier, epoch):
    created = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    packages = [
        {"SPDXID": "SPDXRef-Download", "name": download, "versionInfo": version, "supplier": supplier,
         "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
         "checksums": [{"algorithm": "SHA256", "checksumValue": checksum}],
         "licenseConcluded": record["license"], "licenseDeclared": record["license"],
         "copyrightText": "Copyright (c) %s, and the holders that NOTICES names" % holder},
        {"SPDXID": "SPDXRef-Program", "name": name, "versionInfo": version, "supplier": supplier,
         "downloadLocation": "NOASSERTION", "filesAnalyzed": False, "licenseConcluded": "MIT",
         "licenseDeclared": "MIT", "copyrightText": "Copyright (c) %s" % holder},
    ]
    relationships = [
        {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES", "relatedSpdxElement": "SPDXRef-Download"},
        {"spdxElementId": "SPDXRef-Download", "relationshipType": "CONTAINS", "relatedSpdxElement": "SPDXRef-Program"},
    ]
    for number, component in enumerate(record["packages"], 1):
        packages.append(component_package(number, component))
        # The page holds its terminal beside the program; everything else is linked into the program.
        if component.get("ecosystem") == "npm":
            relationships.append({"spdxElementId": "SPDXRef-Download", "relationshipType": "CONTAINS",
                                  "relatedSpdxElement": "SPDXRef-Component-%d" % number})
        else:
            relationships.append({"spdxElementId": "SPDXRef-Program", "relationshipType": "STATIC_LINK",
                                  "relatedSpdxElement": "SPDXRef-Component-%d" % number})
    extracted = [{"licenseId": identifier, "name": identifier[len("LicenseRef-"):], "extractedText": text,
                  "comment": "As the copyright file of the Debian package that holds the component gives it"}
                 for identifier, text in record["extractedLicenses"].items()]
    return {
        "spdxVersion": "SPDX-2.3", "dataLicense": "CC0-1.0", "SPDXID": "SPDXRef-DOCUMENT", "name": download,
        "documentNamespace": "https://spdx.%s.invalid/%s-%s" % (name, download, checksum),
        "creationInfo": {"created": created, "creators": ["Tool: %s-release-%s" % (name, version),
                                                          supplier]},
        "packages": packages, "relationships": relationships, "hasExtractedLicensingInfos": extracted,
    }


def main(arguments):
    named = tools.options(__doc__, arguments, ["components", "name", "version", "holder", "supplier", "epoch"],
                          lists=["download"])
    components, name, version = named.components, named.name, named.version
    holder, supplier, epoch = named.holder, named.supplier, named.epoch
    record = json.loads(tools.read_text(components))
    for path in named.download:
        checksum = hashlib.sha256(tools.read_bytes(path)).hexdigest()
        written = document(path.rsplit("/", 1)[-1], checksum, record, name, version, holder, supplier, int(epoch))
        with open(path + ".spdx.json", "w", encoding="utf-8") as output:
            json.dump(written, output, indent=2, sort_keys=True, ensure_ascii=False)
            output.write("\n")


if __name__ == "__main__":
    main(sys.argv[1:])
