"""The table of contents and what the package writers make of it: the layout of a download, the
RPM recipe's %files, the Windows Installer package's File rows, short names and codes, the Debian
package's Installed-Size and Built-Using, the bills of materials and the buildinfo."""

import os
import stat
import struct
import tempfile
import unittest

import writers_under_test

buildinfo = writers_under_test.load("buildinfo")
contents = writers_under_test.load("contents")
debian_package = writers_under_test.load("debian_package")
rpm_package = writers_under_test.load("rpm_package")
spdx = writers_under_test.load("spdx")
stage = writers_under_test.load("stage")
windows_installer = writers_under_test.load("windows_installer")

TABLE = """# from   mode  linux-archive        windows-archive   debian               rpm                                   windows-installer  web-page  wasi-program
:program   0755  bin/example          bin/example.exe   usr/bin/example      usr/bin/example                       example.exe        -         module
README.md  0644  share/doc/README.md  README.md         -                    usr/share/doc/example/README.md       -                  -         -
LICENSE    0644  share/doc/LICENSE    LICENSE           -                    usr/share/licenses/example/LICENSE    LICENSE            -         LICENSE
"""


class ContentsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.table = os.path.join(self.folder.name, "contents")
        with open(self.table, "w", encoding="utf-8") as table:
            table.write(TABLE)
        self.entries = contents.read(self.table)

    def tearDown(self):
        self.folder.cleanup()

    def test_each_kind_holds_what_its_column_names(self):
        self.assertEqual([place for _, place in contents.held(self.entries, "debian")], ["usr/bin/example"])
        self.assertEqual([place for _, place in contents.held(self.entries, "windows-installer")],
                         ["LICENSE", "example.exe"])
        self.assertTrue(contents.is_made(self.entries[0]))
        self.assertFalse(contents.is_made(self.entries[1]))

    def test_a_line_whose_fields_do_not_fit_its_columns_names_them(self):
        for line, message in [
            ("SUPPORT.md 0644 share/doc/SUPPORT.md SUPPORT.md",
             r"contents:5: 4 fields, where each line has 9 .* reads as: from SUPPORT.md, mode 0644, "
             r"linux-archive share/doc/SUPPORT.md, windows-archive SUPPORT.md\. .*needs one after it"),
            # A place that runs into the next column.
            ("SUPPORT.md 0644 share/doc/SUPPORT.md- - - - - -", "contents:5: 8 fields, .*linux-archive share/doc/SUPPORT.md-,"),
            ("SUPPORT.md rw-r--r-- - - - - - - -", "contents:5: the mode is rw-r--r--, not an octal mode"),
            ("SUPPORT.md 0648 - - - - - - -", "contents:5: the mode is 0648"),
        ]:
            with self.subTest(line=line):
                with open(self.table, "w", encoding="utf-8") as table:
                    table.write(TABLE + line + "\n")
                with self.assertRaisesRegex(contents.BadContents, message):
                    contents.read(self.table)

    def test_a_layout_has_the_modes_and_time_of_a_release(self):
        staged = os.path.join(self.folder.name, "staged")
        os.makedirs(staged)
        for name in ("program", "README.md", "LICENSE"):
            with open(os.path.join(staged, name), "w", encoding="utf-8") as file:
                file.write(name)
        os.chmod(os.path.join(staged, "LICENSE"), 0o600)
        tree = os.path.join(self.folder.name, "tree")
        places = contents.lay_out(self.entries, "linux-archive", staged, tree, 1234567890)
        self.assertEqual(places, ["bin/example", "share/doc/LICENSE", "share/doc/README.md"])
        for path, mode in (("bin/example", 0o755), ("share/doc/LICENSE", 0o644), ("share/doc", 0o755), ("", 0o755)):
            status = os.lstat(os.path.join(tree, path))
            self.assertEqual((stat.S_IMODE(status.st_mode), status.st_mtime), (mode, 1234567890), path)

    def test_rpm_files_mark_documentation_and_licenses_and_own_their_folders(self):
        places = [place for _, place in contents.held(self.entries, "rpm")]
        self.assertEqual(rpm_package.files_section(places).split("\n"), [
            "%defattr(-,root,root,-)", "/usr/bin/example", "%dir /usr/share/doc/example",
            "%doc /usr/share/doc/example/README.md", "%dir /usr/share/licenses/example",
            "%license /usr/share/licenses/example/LICENSE"])
        self.assertEqual(rpm_package.recipe_text("100% %{macro}"), "100%% %%{macro}")

    def test_windows_installer_file_rows(self):
        self.assertEqual(windows_installer.file_rows(self.entries).split("\n"), [
            '            <File Id="File_LICENSE" Name="LICENSE" Source="LICENSE"/>',
            '            <File Id="Program" Name="example.exe" Source="example.exe" KeyPath="yes"/>'])

    def test_windows_installer_package_code_follows_the_files(self):
        files = os.path.join(self.folder.name, "files")
        os.makedirs(files)
        places = ["LICENSE", "example.exe"]
        for name in places:
            with open(os.path.join(files, name), "w", encoding="utf-8") as file:
                file.write(name)

        def code(platform="x64", source="<Wix/>"):
            return windows_installer.package_code("example", "1.1.0", platform, source, files, places)

        first = code()
        self.assertEqual(code(), first)
        self.assertNotEqual(code(platform="x86"), first)
        self.assertNotEqual(code(source="<Wix />"), first)
        with open(os.path.join(files, "LICENSE"), "a", encoding="utf-8") as file:
            file.write(" changed")
        self.assertNotEqual(code(), first)


class WindowsInstallerTest(unittest.TestCase):
    def test_short_names(self):
        taken = set()
        cases = [
            ("LICENSE", "LICENSE"),
            ("README.md", "README.md"),
            ("accident-survey.exe", "ACCIDE~1.EXE|accident-survey.exe"),
            ("accident-survey.exe.config", "ACCIDE~1.CON|accident-survey.exe.config"),
            ("accident surveyor.exe", "ACCIDE~2.EXE|accident surveyor.exe"),
            ("accident survey", "ACCIDE~1|accident survey"),
            ("notes.markdown", "NOTES~1.MAR|notes.markdown"),
        ]
        for name, written in cases:
            with self.subTest(name=name):
                self.assertEqual(windows_installer.short_name(name, taken), written)

    def test_file_version_from_the_version_resource(self):
        with tempfile.NamedTemporaryFile() as program:
            program.write(b"MZ" + bytes(100) + struct.pack("<IIII", 0xFEEF04BD, 0x10000, 0x10001, 0x20003))
            program.flush()
            self.assertEqual(windows_installer.file_version(program.name), "1.1.2.3")


class DebianPackageTest(unittest.TestCase):
    def test_installed_size_counts_each_file_rounded_up_and_each_folder(self):
        with tempfile.TemporaryDirectory() as tree:
            os.makedirs(os.path.join(tree, "usr", "bin"))
            os.makedirs(os.path.join(tree, "DEBIAN"))
            for path, size in (("usr/bin/example", 1025), ("usr/empty", 0), ("DEBIAN/control", 5000)):
                with open(os.path.join(tree, path), "wb") as file:
                    file.write(bytes(size))
            self.assertEqual(debian_package.installed_size(tree), 2 + 2)

    def test_control_file(self):
        record = {"packages": [{"source": "glibc", "sourceVersion": "2.36"}, {"source": "gcc-12", "sourceVersion": "12.2"},
                               {"source": "gcc-12", "sourceVersion": "12.2"}]}
        written = debian_package.control("example", "1.1.0", "amd64", "Someone <someone@example.invalid>", 7, record,
                                         "Does something", "At length.\n\nIn two paragraphs.\n")
        self.assertEqual(written, "Package: example\nVersion: 1.1.0\nArchitecture: amd64\n"
                                  "Maintainer: Someone <someone@example.invalid>\nInstalled-Size: 7\n"
                                  "Built-Using: gcc-12 (= 12.2), glibc (= 2.36)\nSection: utils\nPriority: optional\n"
                                  "Description: Does something\n At length.\n .\n In two paragraphs.\n")

    def test_lintian_overrides_by_the_programs_elf_type(self):
        with tempfile.NamedTemporaryFile() as program:
            for elf_type, tag in ((3, "shared-library-lacks-prerequisites"), (2, "statically-linked-binary")):
                program.seek(0)
                program.write(b"\x7fELF\x02\x01" + bytes(10) + struct.pack("<H", elf_type))
                program.flush()
                self.assertIn("example: %s [usr/bin/example]" % tag, stage.lintian_overrides(program.name, "example"))


class RecordsTest(unittest.TestCase):
    RECORD = {"license": "MIT AND LicenseRef-Lucent", "extractedLicenses": {"LicenseRef-Lucent": "Lucent's text."},
              "packages": [{"component": "mingw-w64 runtime", "package": "mingw-w64-x86-64-dev", "version": "1:10.0+b1",
                            "architecture": "all", "source": "mingw-w64", "sourceVersion": "10.0",
                            "license": "ZPL-2.1 AND LicenseRef-Lucent"}]}

    def test_bill_of_materials(self):
        document = spdx.document("example.zip", "ab" * 32, self.RECORD, "example", "1.1.0", "2026 someone",
                                 "Organization: someone", 0)
        self.assertEqual(document["creationInfo"], {"created": "1970-01-01T00:00:00Z",
                                                    "creators": ["Tool: example-release-1.1.0", "Organization: someone"]})
        self.assertEqual([p["SPDXID"] for p in document["packages"]],
                         ["SPDXRef-Download", "SPDXRef-Program", "SPDXRef-Component-1"])
        self.assertTrue(all(p["supplier"] for p in document["packages"]))
        component = document["packages"][2]
        self.assertEqual(component["externalRefs"][0]["referenceLocator"],
                         "pkg:deb/debian/mingw-w64-x86-64-dev@1%3A10.0%2Bb1?arch=all")
        self.assertEqual(component["sourceInfo"],
                         "built from the Debian source package mingw-w64 10.0 (pkg:deb/debian/mingw-w64@10.0?arch=source)")
        self.assertIn({"spdxElementId": "SPDXRef-Program", "relationshipType": "STATIC_LINK",
                       "relatedSpdxElement": "SPDXRef-Component-1"}, document["relationships"])
        self.assertEqual(document["hasExtractedLicensingInfos"][0]["extractedText"], "Lucent's text.")

    def test_buildinfo(self):
        with tempfile.TemporaryDirectory() as dist:
            with open(os.path.join(dist, "example.deb"), "wb") as download:
                download.write(b"abc")
            written = buildinfo.document("example", "1.1.0", ["amd64", "arm64"], "amd64", dist, ["example.deb"], 5,
                                         ["dpkg (= 1.21)", "tar (= 1.34)"])
        self.assertEqual(written, "Format: 1.0\nSource: example\nBinary: example\nArchitecture: amd64 arm64\n"
                                  "Version: 1.1.0\n"
                                  "Checksums-Md5:\n 900150983cd24fb0d6963f7d28e17f72 3 example.deb\n"
                                  "Checksums-Sha1:\n a9993e364706816aba3e25717850c26c9cd0d89d 3 example.deb\n"
                                  "Checksums-Sha256:\n ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
                                  " 3 example.deb\n"
                                  "Build-Architecture: amd64\n"
                                  'Environment:\n LC_ALL="C"\n SOURCE_DATE_EPOCH="5"\n TZ="UTC"\n'
                                  "Installed-Build-Depends:\n dpkg (= 1.21),\n tar (= 1.34)\n")

    def test_linker_is_the_one_the_compiler_runs(self):
        # A compiler that prints, as clang's -### does, the commands of a link: the last is the
        # linker's, its path quoted. One that fails names itself.
        with tempfile.TemporaryDirectory() as folder:
            compiler = os.path.join(folder, "cc")
            with open(compiler, "w", encoding="utf-8") as script:
                script.write('#!/bin/sh\n[ "$1" = --target=wasm32-wasi ] || { echo "no such target" >&2; exit 1; }\n'
                             'echo \'Target: wasm32-unknown-wasi\' >&2\n'
                             'echo \' "/usr/bin/clang-14" "-cc1" "-o" "a.o"\' >&2\n'
                             'echo \' "/opt/llvm bin/wasm-ld-14" "-m" "wasm32" "a.o"\' >&2\n')
            os.chmod(compiler, 0o755)
            self.assertEqual(buildinfo.linker_of(compiler, "--target=wasm32-wasi"), "/opt/llvm bin/wasm-ld-14")
            with self.assertRaisesRegex(buildinfo.tools.ToolFailed, "no such target"):
                buildinfo.linker_of(compiler, "--target=riscv")


if __name__ == "__main__":
    unittest.main()
