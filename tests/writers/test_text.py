"""The writers' text forms: deb822 fields, the changelogs, Debian's copyright files, the desktop
entry and the AppStream metainfo."""

import datetime
import os
import tempfile
import unittest
import xml.etree.ElementTree

import writers_under_test

changelog = writers_under_test.load("changelog")
debian_copyright = writers_under_test.load("copyright")
deb822 = writers_under_test.load("deb822")
contents = writers_under_test.load("contents")
desktop = writers_under_test.load("desktop")

fixture = writers_under_test.fixture


def template(suffix):
    with open(os.path.join(writers_under_test.WRITERS, "..", "accident-survey." + suffix), encoding="utf-8") as text:
        return text.read()


class Deb822Test(unittest.TestCase):
    def test_folding(self):
        cases = [
            ("one line", " one line"),
            ("two\nlines\n\n\n", " two\n lines"),
            ("a\n\nparagraph break", " a\n .\n paragraph break"),
            ("blanks only\n \t \nare empty", " blanks only\n .\n are empty"),
            ("  indentation kept", "   indentation kept"),
        ]
        for text, folded in cases:
            with self.subTest(text=text):
                self.assertEqual(deb822.folded(text), folded)

    def test_fields(self):
        self.assertEqual(deb822.field("Description", "summary\nlong\n\ntext"),
                         "Description: summary\n long\n .\n text\n")
        self.assertEqual(deb822.field("Comment", "\nonly below"), "Comment:\n only below\n")
        self.assertEqual(deb822.list_field("Environment", ['A="1"', 'B="2"']), 'Environment:\n A="1"\n B="2"\n')


class ChangelogTest(unittest.TestCase):
    # A build between releases, of sources from 2026-12-27 13:14:15 UTC.
    BETWEEN = ("1.1.0+dev.20261227.131415", 1798377255)

    def setUp(self):
        self.entries = changelog.entries(fixture("CHANGELOG.md"), *self.BETWEEN)

    def test_entries_newest_first_unreleased_as_the_build_between_releases(self):
        self.assertEqual([entry[:3] for entry in self.entries], [
            ("1.1.0+dev.20261227.131415", datetime.datetime(2026, 12, 27, 13, 14, 15, tzinfo=datetime.timezone.utc),
             False),
            ("1.1.0", datetime.datetime(2026, 12, 25, tzinfo=datetime.timezone.utc), True),
            ("1.0.0", datetime.datetime(2026, 12, 22, tzinfo=datetime.timezone.utc), True),
        ])
        self.assertEqual(self.entries[0].lines, [("section", "Added"), ("item", "Not released yet.")])

    def test_unreleased_only_where_it_comes_first(self):
        cases = [
            ("## [1.0.0] - 2026-01-01\n\n- first\n", ["1.0.0"]),
            ("## [1.0.0] - 2026-01-01\n\n- first\n\n## [Unreleased]\n\n- misplaced\n", ["1.0.0"]),
            ("## [Unreleased]\n\n- soon\n\n## [1.0.0] - 2026-01-01\n", ["1.0.0+dev", "1.0.0"]),
            ("## [Unreleased]\n\n- soon\n", ["1.0.0+dev"]),
        ]
        for markdown, versions in cases:
            with self.subTest(markdown=markdown):
                self.assertEqual([entry.version for entry in changelog.entries(markdown, "1.0.0+dev", 0)], versions)

    def test_an_entry_with_nothing_in_it_yet_says_so(self):
        found = changelog.entries("## [Unreleased]\n\n## [1.0.0] - 2026-01-01\n\n- first\n", "1.0.0+dev", 0)
        self.assertEqual([entry.lines for entry in found], [[changelog.NOTHING_YET], [("item", "first")]])
        found = changelog.entries("## [1.0.0] - 2026-01-01\n\n## [0.9.0] - 2025-01-01\n\n- first\n", "1.0.0", 0)
        self.assertEqual([entry.lines for entry in found], [[], [("item", "first")]])

    def test_semicolons_and_brackets_stay_in_their_line(self):
        self.assertEqual(self.entries[1].lines, [
            ("section", "Fixed"),
            ("item", "A fix; with a semicolon, and [brackets] in it,"),
            ("more", "which runs over two lines [of which the second has an unmatched [."),
            ("item", "100% of the time."),
            ("text", "A line of plain text."),
        ])

    def test_debian_form(self):
        written = changelog.debian(self.entries, "example", "Someone <someone@example.invalid>")
        self.assertEqual(written.split("\n\n")[0:6], [
            "example (1.1.0+dev.20261227.131415) unstable; urgency=medium",
            "  Added:\n  * Not released yet.",
            " -- Someone <someone@example.invalid>  Sun, 27 Dec 2026 13:14:15 +0000",
            "example (1.1.0) unstable; urgency=medium",
            "  Fixed:\n  * A fix; with a semicolon, and [brackets] in it,\n"
            "    which runs over two lines [of which the second has an unmatched [.\n  * 100% of the time.\n"
            "  A line of plain text.",
            " -- Someone <someone@example.invalid>  Fri, 25 Dec 2026 00:00:00 +0000",
        ])
        self.assertTrue(written.endswith("\n\n -- Someone <someone@example.invalid>  Tue, 22 Dec 2026 00:00:00 "
                                         "+0000\n"))

    def test_rpm_form(self):
        written = changelog.rpm(self.entries, "Someone <someone@example.invalid>", "1")
        self.assertEqual(written, "* Sun Dec 27 2026 Someone <someone@example.invalid> - 1.1.0+dev.20261227.131415-1\n"
                                  "- Not released yet.\n\n"
                                  "* Fri Dec 25 2026 Someone <someone@example.invalid> - 1.1.0-1\n"
                                  "- A fix; with a semicolon, and [brackets] in it,\n"
                                  "  which runs over two lines [of which the second has an unmatched [.\n"
                                  "- 100% of the time.\n- A line of plain text.\n\n"
                                  "* Tue Dec 22 2026 Someone <someone@example.invalid> - 1.0.0-1\n"
                                  "- The first release.\n")

    def test_a_changelog_without_an_entry(self):
        with self.assertRaises(ValueError):
            changelog.entries("# Changelog\n\nNothing yet.\n", "1.0.0", 0)


class CopyrightTest(unittest.TestCase):
    def setUp(self):
        self.text = fixture("copyright")
        self.paragraphs = debian_copyright.files_paragraphs(self.text)

    def test_machine_readable(self):
        self.assertTrue(debian_copyright.is_machine_readable(self.text))
        self.assertFalse(debian_copyright.is_machine_readable("This is the Debian package of example.\n"))

    def test_licenses_of_a_source(self):
        cases = [
            ("gdtoa/strtof.c", ["David-Gay"]),
            # Named by two paragraphs, so under both licenses.
            ("stdio/qnan.c", ["David-Gay", "Lucent"]),
            ("stdio/printf.c", ["Lucent"]),
            # * stands for a / too.
            ("stdio/deeper/printf.c", ["Lucent"]),
            # Named by none, so under the paragraph of all files.
            ("crt/crtexe.c", ["ZPL-2.1"]),
            ("", ["ZPL-2.1"]),
        ]
        for source, licenses in cases:
            with self.subTest(source=source):
                self.assertEqual(debian_copyright.licenses_of(self.paragraphs, source), licenses)

    def test_license_texts(self):
        self.assertEqual(debian_copyright.license_text(self.text, "David-Gay"),
                         "Permission to use, copy, modify, and distribute this software\n\n"
                         "  * with its notice indented\n    over two lines")
        # The first License field of the name that has a text, in a paragraph of its own here.
        self.assertEqual(debian_copyright.license_text(self.text, "Lucent"),
                         "Lucent's text, given in a paragraph of its own.")
        self.assertEqual(debian_copyright.license_text(self.text, "GPL-3"), "")


class DesktopTest(unittest.TestCase):
    def entries(self, *places):
        with tempfile.NamedTemporaryFile("w", suffix=".contents") as table:
            table.write("".join(":desktop-entry 0644 - - %s %s - - -\n" % pair for pair in places))
            table.flush()
            return contents.read(table.name)

    def test_the_application_id_is_the_entrys_name(self):
        entries = self.entries(("usr/share/applications/org.example.tool.desktop",) * 2)
        self.assertEqual(desktop.application_id(entries), "org.example.tool")
        for places in [("usr/share/applications/a.desktop", "usr/share/applications/b.desktop"),
                       ("usr/share/applications/a.ini", "usr/share/applications/a.ini")]:
            with self.subTest(places=places):
                with self.assertRaises(contents.BadContents):
                    desktop.application_id(self.entries(places))

    def test_desktop_entry(self):
        written = desktop.desktop_entry(template("desktop.in"), "tool", "A Tool", "Counts things", "org.example.tool")
        lines = written.splitlines()
        for line in ["Name=A Tool", "Comment=Counts things", "Exec=tool", "TryExec=tool", "Terminal=true",
                     "Icon=org.example.tool"]:
            self.assertIn(line, lines)
        self.assertNotIn("@", written)

    def test_metainfo_of_texts_that_xml_would_misread(self):
        names = {"id": "org.example.tool", "program": "tool", "title": "A <Tool>", "summary": "Counts this & that",
                 "license": "MIT AND GPL-3.0-or-later WITH GCC-exception-3.1", "developer": "Someone & others"}
        description = "A first paragraph,\nin two lines, < 80.\n\nA second one.\n"
        releases = changelog.entries(fixture("CHANGELOG.md"), *ChangelogTest.BETWEEN)
        component = xml.etree.ElementTree.fromstring(desktop.metainfo(template("metainfo.xml.in"), names, description,
                                                                      releases))
        self.assertEqual(component.get("type"), "console-application")
        self.assertEqual([component.findtext(tag) for tag in ("id", "name", "summary", "developer_name",
                                                               "project_license", "launchable", "provides/binary")],
                         ["org.example.tool", "A <Tool>", "Counts this & that", "Someone & others",
                          "MIT AND GPL-3.0-or-later WITH GCC-exception-3.1", "org.example.tool.desktop", "tool"])
        self.assertEqual([p.text for p in component.findall("description/p")],
                         ["A first paragraph, in two lines, < 80.", "A second one."])
        self.assertEqual([(r.get("version"), r.get("date"), r.get("type"))
                          for r in component.findall("releases/release")],
                         [("1.1.0+dev.20261227.131415", "2026-12-27", "development"), ("1.1.0", "2026-12-25", None),
                          ("1.0.0", "2026-12-22", None)])


if __name__ == "__main__":
    unittest.main()
