"""The helpers every writer shares: which Debian package owns a file, the list of downloads, the
release targets, and the named options of the writers that run as programs."""

import os
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

import writers_under_test

downloads = writers_under_test.load("downloads")
targets = writers_under_test.load("targets")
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


class TargetsTest(unittest.TestCase):
    def test_every_row_read_by_its_columns_names(self):
        root = os.path.join(writers_under_test.WRITERS, "..", "..")
        names = subprocess.run(["cmake", "-P", os.path.join(root, "cmake", "Targets.cmake")], capture_output=True,
                               text=True, check=True, timeout=30).stdout.split()
        read = targets.read(root)
        self.assertEqual([target.name for target in read], names)
        windows = [target for target in read if target.name.startswith("windows-")]
        self.assertTrue(windows)
        for target in windows:
            self.assertEqual((target.debian, target.rpm, target.linking, target.emulator), ("", "", "", "wine"))
            self.assertEqual(target.compiler, target.triplet + "-g++-posix")


class OptionsTest(unittest.TestCase):
    # Each writer run as a program, and the options its --help must name.
    WRITERS = {
        "archive": ["--contents", "--staged", "--kind", "--archive", "--epoch"],
        "buildinfo": ["--source-dir", "--downloads", "--dist", "--name", "--version", "--epoch"],
        "contents": ["--contents", "--kind"],
        "debian_package": ["--components", "--package", "--work-dir", "--architecture", "--description"],
        "downloads": ["--downloads", "--kind", "--target"],
        "notices": ["--map", "--output-dir", "--program", "--license-file", "--objdump"],
        "rpm_package": ["--recipe", "--release", "--architecture", "--changelog"],
        "spdx": ["--components", "--holder", "--supplier", "--download"],
        "stage": ["--source-dir", "--notices-dir", "--strip", "--version", "--epoch", "--manual", "--kind", "--title",
                  "--summary", "--description"],
        "windows_installer": ["--source", "--platform", "--product-version", "--manufacturer", "--title", "--summary",
                              "--icon"],
    }

    def run_writer(self, name, *arguments):
        return subprocess.run([sys.executable, os.path.join(writers_under_test.WRITERS, name + ".py")] + list(arguments),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=30, check=False)

    def test_every_writer_answers_help_with_its_options(self):
        for name, options in self.WRITERS.items():
            with self.subTest(writer=name):
                answered = self.run_writer(name, "--help")
                self.assertEqual(answered.returncode, 0, answered.stderr)
                self.assertTrue(answered.stdout.startswith("usage: %s.py" % name), answered.stdout)
                for option in options:
                    self.assertIn(option, answered.stdout)

    def test_a_missing_option_is_named(self):
        refused = self.run_writer("contents", "--kind", "rpm")
        self.assertEqual(refused.returncode, 2)
        self.assertIn("the following arguments are required: --contents", refused.stderr)

    def test_options_are_read_by_name_in_any_order(self):
        named = tools.options("", ["--b", "2", "--a", "1", "--many", "x", "y"], ["a", "b"], ["maybe"], ["many"])
        self.assertEqual((named.a, named.b, named.maybe, named.many), ("1", "2", None, ["x", "y"]))


if __name__ == "__main__":
    unittest.main()
