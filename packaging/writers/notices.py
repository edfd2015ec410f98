"""Writes the notices of a program whose runtime is linked into it, from the linker's map of that
very link (MAP): which archive members and start-up objects went in, which Debian package each
came from, in which version, and that package's own copyright file. Where that file is in Debian's
machine-readable format, each member's licenses are those that its Files paragraphs give the
member's source, as the member's debugging information names it (read with OBJDUMP). So the
notices follow the toolchain that linked the program. These files come out in OUTPUT_DIR:
  copyright    Debian's machine-readable format, naming the texts of the GPL and LGPL by their
               place in /usr/share/common-licenses, as a Debian package must;
  NOTICES      the same, followed by those full texts, for a download that may land anywhere;
  components.json
               for the bills of materials (spdx.py) and Built-Using: each Debian package of which
               something was linked in, with its version, its source package, the component it
               belongs to and its license as an SPDX expression; the program's license as an SPDX
               expression; and the text of each license in those expressions that SPDX has no
               identifier for.
PROGRAM is a pattern for the program's path; HOLDER its copyright holder, with the year.
"""

import collections
import json
import os
import re
import sys

import copyright as debian_copyright
import deb822
import linkmap
import tools

GCC_LICENSE = "GPL-3+ with GCC-exception-3.1 exception"

# What may be linked in, by the Debian package it comes from (and for mingw-w64's, by the file's
# name): the component it belongs to, the licenses that all of it is under, as Debian's copyright
# format names them, the licenses whose full texts it needs, and whether its license asks that the
# program can be linked again with another version of it. Anything else stops the build, so that
# nothing is linked in without its notice.
Component = collections.namedtuple("Component", "package file name licenses texts relinked")
COMPONENTS = (
    Component(r"^libc6-dev", "", "GNU C Library", ("LGPL-2.1+",), ("LGPL-2.1",), True),
    Component(r"^(libstdc\+\+-[0-9]+-dev|g\+\+-mingw-w64)", "", "GNU C++ Library (libstdc++)", (GCC_LICENSE,),
              ("GPL-3",), False),
    Component(r"^(libgcc-[0-9]+-dev|gcc-mingw-w64)", "", "GCC runtime libraries", (GCC_LICENSE,), ("GPL-3",), False),
    # winpthreads is built with its pthread.h, whose inline code is Lockless Inc.'s; the rest of
    # mingw-w64 is the project's own where no other Files paragraph names a member's source.
    Component(r"^mingw-w64-.*-dev$", r"^lib(win)?pthread\.a$", "winpthreads, of mingw-w64",
              ("expat", "BSD-3-clause-Lockless"), (), False),
    Component(r"^mingw-w64-.*-dev$", "", "mingw-w64 runtime", ("ZPL-2.1",), (), False),
    # WebAssembly's: the WASI C library, and LLVM's C++ library and compiler runtime.
    Component(r"^wasi-libc$", "", "WASI C library (wasi-libc)", ("CC0-1.0",), ("CC0-1.0",), False),
    Component(r"^libc\+\+(abi)?-[0-9]+-dev-wasm32$", "", "LLVM C++ library (libc++ and libc++abi)",
              ("APACHE-2-LLVM-EXCEPTIONS",), (), False),
    Component(r"^libclang-rt-[0-9]+-dev-wasm32$", "", "LLVM compiler runtime (compiler-rt builtins)",
              ("APACHE-2-LLVM-EXCEPTIONS",), (), False),
)

LICENSE_NOTES = {
    "LGPL-2.1+": "On Debian systems, the full text of the GNU Lesser General Public License, version 2.1, is in "
                 "/usr/share/common-licenses/LGPL-2.1.",
    GCC_LICENSE: "On Debian systems, the full text of the GNU General Public License, version 3, is in "
                 "/usr/share/common-licenses/GPL-3. The GCC Runtime Library Exception, version 3.1, is in the "
                 "copyright file of GCC above.",
}

# The SPDX identifiers of the licenses, by their names in Debian's copyright files; any other is a
# LicenseRef- of its own, whose text goes with the bill of materials.
SPDX_IDS = {
    "MIT": "MIT",
    "LGPL-2.1+": "LGPL-2.1-or-later",
    GCC_LICENSE: "GPL-3.0-or-later WITH GCC-exception-3.1",
    "ZPL-2.1": "ZPL-2.1",
    "expat": "MIT",
    "ISC": "ISC",
    "BSD-3-clause": "BSD-3-Clause",
    "BSD-3-clause-Lockless": "BSD-3-Clause",
    "CC0-1.0": "CC0-1.0",
    "Apache-2.0": "Apache-2.0",
    "APACHE-2-LLVM-EXCEPTIONS": "Apache-2.0 WITH LLVM-exception",
    "BSD-2-clause": "BSD-2-Clause",
}


def spdx_id(license_name):
    return SPDX_IDS.get(license_name) or "LicenseRef-" + re.sub(r"[^A-Za-z0-9.-]+", "-", license_name)


def spdx_expression(licenses):
    """The SPDX expression of licenses, a list of names as Debian's copyright format has them."""
    return " AND ".join(dict.fromkeys(spdx_id(name) for name in licenses))


def component_of(path, package):
    base = os.path.basename(path)
    for component in COMPONENTS:
        if re.search(component.package, package) and re.search(component.file, base):
            return component
    raise SystemExit("No notice is known for %s, of the Debian package %s, which the linker put into the program."
                     % (path, package))


def unique(items):
    return list(dict.fromkeys(items))


class Linked:
    """What went into the program of one component: gathered file by file from the map."""

    def __init__(self, component):
        self.component = component
        self.licenses = list(component.licenses)
        self.member_licenses = []
        self.sources = collections.defaultdict(list)
        self.packages = []
        self.copyrights = []


def gather(map_text, objdump):
    """The components that the map's files belong to, in the order of COMPONENTS; the license
    names' copyright files, whose texts they take; and the source packages of what went in."""
    files, members = linkmap.linked_files(map_text)
    linked = {}
    license_copyrights = {}
    for path in files:
        package = tools.owning_package(path)
        version = tools.package_version(package)
        copyright_file = os.path.realpath("/usr/share/doc/%s/copyright" % package)
        component = component_of(path, package)
        gathered = linked.setdefault(component, Linked(component))
        architecture = tools.package_field(package, "${Architecture}")
        gathered.packages.append((package, version, tools.source_package(package), architecture))
        gathered.copyrights.append(copyright_file)
        text = tools.read_text(copyright_file)
        if not debian_copyright.is_machine_readable(text):
            continue
        for license_name in gathered.licenses:
            license_copyrights.setdefault(license_name, copyright_file)
        paragraphs = debian_copyright.files_paragraphs(text)
        for source, _ in linkmap.linked_sources(objdump, path, members.get(path)):
            if source == "":
                source_named = "the members of %s that name no source" % os.path.basename(path)
            else:
                source_named = source
            for license_name in debian_copyright.licenses_of(paragraphs, source):
                gathered.licenses.append(license_name)
                gathered.member_licenses.append(license_name)
                gathered.sources[license_name].append(source_named)
                license_copyrights[license_name] = copyright_file
    return [linked[component] for component in COMPONENTS if component in linked], license_copyrights


def components_comment(components):
    lines = ""
    for gathered in components:
        packages = ", ".join(unique("%s %s" % (package, version) for package, version, _, _ in gathered.packages))
        lines += "%s, from the Debian package %s: %s\n" % (gathered.component.name, packages,
                                                          " and ".join(unique(gathered.licenses)))
        for license_name in unique(gathered.member_licenses):
            lines += "  %s: %s\n" % (license_name, ", ".join(unique(gathered.sources[license_name])))
    comment = "The program holds its own code and, linked into it, parts of these components:\n\n"
    comment += lines + "\nThe copyright file of each of those Debian packages follows in full.\n"
    for copyright_file in unique(path for gathered in components for path in gathered.copyrights):
        comment += "\n==== %s\n\n%s" % (copyright_file, tools.read_text(copyright_file))
    return comment


def license_text(license_name, license_copyrights):
    """A license's text where a machine-readable copyright file of the toolchain has it, or else
    where to find it."""
    text = ""
    if license_name in license_copyrights:
        text = debian_copyright.license_text(tools.read_text(license_copyrights[license_name]),
                                             license_name)
    if text == "":
        text = LICENSE_NOTES.get(license_name, "What it allows is in the copyright file of the component above, "
                                               "which names the files under it.")
    return text


def program_licenses(components):
    return unique(["MIT"] + [name for gathered in components for name in unique(gathered.licenses)])


def copyright_document(components, license_copyrights, program, name, version, holder, mit_license):
    """The copyright file in Debian's machine-readable format, and the texts of the licenses that
    SPDX has no identifier for, by their LicenseRef- identifiers."""
    source = "%s-%s.tar.gz, the release's source archive" % (name, version)
    document = ("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                "Upstream-Name: %s\nSource: %s\n" % (name, source))
    if any(gathered.component.relinked for gathered in components):
        document += "Comment:" + deb822.folded(
            "The GNU C Library is linked into the program. To link the program again with a modified C library, "
            "unpack %s, which holds the program's complete source; install the modified library in place of the "
            "toolchain's and run scripts/release in the unpacked folder. It builds every download anew, this one "
            "included." % source) + "\n"
    mit_text = re.sub(r"^MIT License\n\nCopyright[^\n]*\n\n", "", mit_license)
    document += ("\nFiles: *\nCopyright: %s\nLicense: MIT\n\n"
                 "Files: %s\nCopyright: %s, and the holders named in the notices below\nLicense: %s\n"
                 "Comment:%s\n\nLicense: MIT\n%s\n"
                 % (holder, program, holder, " and ".join(program_licenses(components)),
                    deb822.folded(components_comment(components)), deb822.folded(mit_text)))
    extracted = {}
    names = unique(part for license_name in program_licenses(components) for part in license_name.split(" and "))
    for license_name in names:
        if license_name == "MIT":
            continue
        text = license_text(license_name, license_copyrights)
        document += "\nLicense: %s\n%s\n" % (license_name, deb822.folded(text))
        if spdx_id(license_name).startswith("LicenseRef-"):
            extracted[spdx_id(license_name)] = text
    return document, extracted


def components_record(components, extracted):
    """What the bills of materials and Built-Using are made of."""
    packages = []
    for gathered in components:
        expression = spdx_expression(unique(gathered.licenses))
        for package, version, (source, source_version), architecture in unique(gathered.packages):
            packages.append({"component": gathered.component.name, "package": package, "version": version,
                             "architecture": architecture, "source": source, "sourceVersion": source_version,
                             "license": expression})
    terms = unique(["MIT"] + [term for name in program_licenses(components)
                              for term in spdx_expression([name]).split(" AND ")])
    return {"packages": sorted(packages, key=lambda p: (p["component"], p["package"], p["version"])),
            "license": " AND ".join(terms), "extractedLicenses": dict(sorted(extracted.items()))}


def main(arguments):
    named = tools.options(__doc__, arguments, ["map", "output-dir", "program", "name", "version", "holder",
                                               "license-file", "objdump"])
    map_file, output_dir, program, name = named.map, named.output_dir, named.program, named.name
    version, holder, license_file, objdump = named.version, named.holder, named.license_file, named.objdump
    components, license_copyrights = gather(tools.read_text(map_file), objdump)
    document, extracted = copyright_document(components, license_copyrights, program, name, version, holder,
                                             tools.read_text(license_file))
    full_texts = unique(text for gathered in components for text in gathered.component.texts)
    notices = document + "".join("\n==== /usr/share/common-licenses/%s\n\n%s"
                                 % (text, tools.read_text("/usr/share/common-licenses/" + text))
                                 for text in full_texts)
    with open(os.path.join(output_dir, "copyright"), "w", encoding="utf-8") as output:
        output.write(document)
    with open(os.path.join(output_dir, "NOTICES"), "w", encoding="utf-8") as output:
        output.write(notices)
    with open(os.path.join(output_dir, "components.json"), "w", encoding="utf-8") as output:
        json.dump(components_record(components, extracted), output, indent=2)
        output.write("\n")


if __name__ == "__main__":
    main(sys.argv[1:])
