"""What the notices are made of: the link map, the compilation units of what was linked, the
components and their licenses, and the copyright file written from them."""

import os
import unittest
from unittest import mock

import writers_under_test

linkmap = writers_under_test.load("linkmap")
notices = writers_under_test.load("notices")

FIXTURES = writers_under_test.FIXTURES
fixture = writers_under_test.fixture


class LinkMapTest(unittest.TestCase):
    def test_the_files_of_others_each_once_and_their_members(self):
        files, members = linkmap.linked_files(fixture("link.map"))
        self.assertEqual(files, ["/usr/lib/x86_64-linux-gnu/libc.a", "/usr/lib/gcc/x86_64-linux-gnu/12/libgcc.a",
                                 "/usr/lib/x86_64-linux-gnu/rcrt1.o", "/usr/lib/x86_64-linux-gnu/crti.o"])
        self.assertEqual(members, {"/usr/lib/x86_64-linux-gnu/libc.a": ["printf.o", "vfprintf.o"],
                                   "/usr/lib/gcc/x86_64-linux-gnu/12/libgcc.a": ["_udivti3.o"]})

    def test_sources_of_members_of_the_same_name_and_of_members_without_any(self):
        with mock.patch("linkmap.run", return_value=fixture("objdump.txt")):
            sources = linkmap.linked_sources("objdump", "/usr/lib/libmingwex.a", ["strtof.o", "dkxxs00001.o"])
        self.assertEqual(sources, [("../mingw-w64-crt/gdtoa/strtof.c", "strtof.o"),
                                   ("mingw-w64-crt/stdio/strtof.c", "strtof.o"), ("", "dkxxs00001.o")])


def gathered(name, licenses, packages, member_licenses=(), sources=None):
    component = next(c for c in notices.COMPONENTS if c.name == name)
    linked = notices.Linked(component)
    linked.licenses += licenses
    linked.member_licenses += member_licenses
    linked.sources.update(sources or {})
    linked.packages += packages
    return linked


class NoticesTest(unittest.TestCase):
    def test_spdx_identifiers(self):
        cases = [
            (["MIT"], "MIT"),
            (["expat", "BSD-3-clause-Lockless", "MIT"], "MIT AND BSD-3-Clause"),
            ([notices.GCC_LICENSE], "GPL-3.0-or-later WITH GCC-exception-3.1"),
            (["public-domain", "Keith Marshall"], "LicenseRef-public-domain AND LicenseRef-Keith-Marshall"),
        ]
        for licenses, expression in cases:
            with self.subTest(licenses=licenses):
                self.assertEqual(notices.spdx_expression(licenses), expression)

    def test_components_by_package_and_file(self):
        cases = [
            ("/usr/lib/x86_64-linux-gnu/libc.a", "libc6-dev", "GNU C Library"),
            ("/usr/arm-linux-gnueabi/lib/libc.a", "libc6-dev-armel-cross", "GNU C Library"),
            ("/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a", "g++-mingw-w64-x86-64-posix",
             "GNU C++ Library (libstdc++)"),
            ("/usr/x86_64-w64-mingw32/lib/libpthread.a", "mingw-w64-x86-64-dev", "winpthreads, of mingw-w64"),
            ("/usr/x86_64-w64-mingw32/lib/libmingwex.a", "mingw-w64-x86-64-dev", "mingw-w64 runtime"),
        ]
        for path, package, name in cases:
            with self.subTest(path=path):
                self.assertEqual(notices.component_of(path, package).name, name)
        with self.assertRaisesRegex(SystemExit, "No notice is known for /usr/lib/libz.a"):
            notices.component_of("/usr/lib/libz.a", "zlib1g-dev")

    def test_the_copyright_file_and_what_the_bills_of_materials_take(self):
        copyright_file = os.path.join(FIXTURES, "copyright")
        components = [
            gathered("GNU C Library", [], [("libc6-dev", "2.36-9", ("glibc", "2.36-9"), "amd64")]),
            gathered("mingw-w64 runtime", ["Lucent"], [("mingw-w64-x86-64-dev", "10.0.0-3", ("mingw-w64", "10.0.0-3"),
                                                        "all")], ["Lucent"], {"Lucent": ["stdio/printf.c"]}),
        ]
        for linked in components:
            linked.copyrights.append(copyright_file)
        document, extracted = notices.copyright_document(components, {"Lucent": copyright_file}, "*/example",
                                                        "example", "1.1.0", "2026 someone", "MIT License\n\n"
                                                        "Copyright (c) 2026 someone\n\nPermission is hereby granted.\n")
        self.assertIn("Comment: The GNU C Library is linked into the program.", document)
        self.assertIn("\nFiles: */example\nCopyright: 2026 someone, and the holders named in the notices below\n"
                      "License: MIT and LGPL-2.1+ and ZPL-2.1 and Lucent\n", document)
        self.assertIn("\n mingw-w64 runtime, from the Debian package mingw-w64-x86-64-dev 10.0.0-3: ZPL-2.1 and Lucent\n"
                      "   Lucent: stdio/printf.c\n", document)
        self.assertIn("\nLicense: MIT\n Permission is hereby granted.\n", document)
        self.assertIn("\n ==== %s\n .\n Format: https://www.debian.org/" % copyright_file, document)
        self.assertIn("\nLicense: Lucent\n Lucent's text, given in a paragraph of its own.\n", document)
        self.assertIn("\nLicense: LGPL-2.1+\n On Debian systems, the full text", document)
        self.assertEqual(extracted, {"LicenseRef-Lucent": "Lucent's text, given in a paragraph of its own."})

        record = notices.components_record(components, extracted)
        self.assertEqual(record["license"], "MIT AND LGPL-2.1-or-later AND ZPL-2.1 AND LicenseRef-Lucent")
        self.assertEqual([(p["package"], p["source"], p["architecture"], p["license"]) for p in record["packages"]],
                         [("libc6-dev", "glibc", "amd64", "LGPL-2.1-or-later"),
                          ("mingw-w64-x86-64-dev", "mingw-w64", "all", "ZPL-2.1 AND LicenseRef-Lucent")])

    def test_no_relinking_comment_without_the_c_library(self):
        linked = gathered("GCC runtime libraries", [], [("libgcc-12-dev", "12.2.0", ("gcc-12", "12.2.0"), "amd64")])
        document, _ = notices.copyright_document([linked], {}, "*/example", "example", "1.1.0", "2026 someone",
                                                 "MIT License\n")
        self.assertNotIn("linked into the program. To link", document)


if __name__ == "__main__":
    unittest.main()
