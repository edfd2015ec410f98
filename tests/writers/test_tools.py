"""The helpers every writer shares: which Debian package owns a file, and the list of downloads."""

import os
import tempfile
import unittest
from unittest import mock

import writers_under_test

downloads = writers_under_test.load("downloads")
tools = writers_under_test.load("tools")

# A dpkg-query that knows the files by their names before /usr was merged, as dpkg may.
FAKE_DPKG_QUERY = """#!/bin/sh
[ "$1" = -S ] || exit 2
case $2 in
/bin/tool) echo "tool-package: /bin/tool" ;;
/usr/lib/libmany.a) echo "first-package, second-package: /usr/lib/libmany.a" ;;
*) echo "dpkg-query: no path found matching pattern $2" >&2; exit 1 ;;
esac
"""


class OwningPackageTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        fake = os.path.join(self.folder.name, "dpkg-query")
        with open(fake, "w", encoding="utf-8") as script:
            script.write(FAKE_DPKG_QUERY)
        os.chmod(fake, 0o755)
        self.path = mock.patch.dict(os.environ, {"PATH": self.folder.name + os.pathsep + os.environ["PATH"]})
        self.path.start()
        tools.owning_package.cache_clear()

    def tearDown(self):
        self.path.stop()
        self.folder.cleanup()
        tools.owning_package.cache_clear()

    def test_a_file_known_by_its_name_outside_usr(self):
        with mock.patch("os.path.realpath", return_value="/usr/bin/tool"):
            self.assertEqual(tools.owning_package("/usr/bin/tool"), "tool-package")

    def test_the_first_of_the_packages_that_hold_a_file(self):
        self.assertEqual(tools.owning_package("/usr/lib/libmany.a"), "first-package")

    def test_a_file_that_no_package_holds(self):
        with self.assertRaisesRegex(tools.ToolFailed, "no Debian package holds /opt/own"):
            tools.owning_package("/opt/own")


class DownloadsTest(unittest.TestCase):
    def test_reading_the_list(self):
        with tempfile.NamedTemporaryFile("w", encoding="utf-8", suffix=".list") as listed:
            listed.write("linux-x archive ex-linux-x.tar.gz\nlinux-x bill-of-materials ex-linux-x.tar.gz.spdx.json\n"
                         "- source ex.tar.gz\n- buildinfo ex.buildinfo\n- checksums SHA256SUMS\n")
            listed.flush()
            read = downloads.read(listed.name)
        self.assertEqual(downloads.names(read, "archive", "linux-x"), ["ex-linux-x.tar.gz"])
        self.assertEqual(downloads.names(read, "archive", "windows-x"), [])
        self.assertEqual(downloads.names(read, "buildinfo"), ["ex.buildinfo"])
        self.assertEqual(downloads.built_from_source(read), ["ex-linux-x.tar.gz", "ex-linux-x.tar.gz.spdx.json"])


if __name__ == "__main__":
    unittest.main()
