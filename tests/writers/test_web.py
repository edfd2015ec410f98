"""What the WebAssembly downloads are made of: wasm-ld's link map and llvm-dwarfdump's dump for the
notices, a module's custom sections, the program for WASI runtimes with its parts, and the web
page with its modules inlined and the parts that packaging/contents gives it."""

import base64
import json
import os
import tempfile
import unittest
from unittest import mock

import writers_under_test

contents = writers_under_test.load("contents")
linkmap = writers_under_test.load("linkmap")
spdx = writers_under_test.load("spdx")
wasi_program = writers_under_test.load("wasi_program")
wasm = writers_under_test.load("wasm")
web_page = writers_under_test.load("web_page")

fixture = writers_under_test.fixture

# The smallest module: the magic number and the version, with a type section of no types.
EMPTY_MODULE = wasm.MAGIC + b"\x01\x01\x00"

TABLE = """# from        mode  linux-archive  windows-archive  debian  rpm  windows-installer  web-page  wasi-program
:program        0755  bin/example    -                -       -    -                  -         module
:NOTICES        0644  NOTICES        -                -       -    -                  -         NOTICES
:page-program   0644  -              -                -       -    -                  program   -
:page-NOTICES   0644  -              -                -       -    -                  notices   -
"""


class WasmLinkMapTest(unittest.TestCase):
    def test_the_archives_members_and_start_up_object_that_wasm_ld_placed(self):
        files, members = linkmap.linked_files(fixture("wasm-link.map"))
        self.assertEqual(files, ["/usr/lib/wasm32-wasi/crt1-command.o", "/usr/lib/wasm32-wasi/libc++.a",
                                 "/usr/lib/wasm32-wasi/libc.a"])
        self.assertEqual(members, {"/usr/lib/wasm32-wasi/libc++.a": ["ios.cpp.o"],
                                   "/usr/lib/wasm32-wasi/libc.a": ["dlmalloc.o", "strerror.o"]})

    def test_the_sources_that_llvm_dwarfdump_names(self):
        with mock.patch("linkmap.run", return_value=fixture("dwarfdump.txt")) as run:
            sources = linkmap.linked_sources("/usr/bin/llvm-dwarfdump-14", "/usr/lib/wasm32-wasi/libc.a",
                                             ["dlmalloc.o", "strerror.o"])
        self.assertEqual(run.call_args.args[1:3], ("--debug-info", "--recurse-depth=0"))
        self.assertEqual(sources, [("dlmalloc/src/dlmalloc.c", "dlmalloc.o"),
                                   ("libc-top-half/musl/src/errno/strerror.c", "strerror.o")])


class CustomSectionTest(unittest.TestCase):
    def test_sections_added_are_read_back_and_the_module_is_kept(self):
        large = bytes(range(256)) * 3
        module = wasm.with_custom_sections(EMPTY_MODULE, {"NOTICES": b"notices", "large": large})
        self.assertTrue(module.startswith(EMPTY_MODULE))
        self.assertEqual(wasm.custom_sections(module), {"NOTICES": b"notices", "large": large})

    def test_a_module_that_is_not_one_or_runs_short(self):
        for broken in (b"MZ" + bytes(10), wasm.MAGIC + b"\x01\x05\x00"):
            with self.subTest(broken=broken), self.assertRaises(wasm.BadModule):
                wasm.sections(broken)


class WebDownloadsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name
        self.table = os.path.join(self.dir, "contents")
        with open(self.table, "w", encoding="utf-8") as table:
            table.write(TABLE)
        with open(os.path.join(self.dir, "NOTICES"), "w", encoding="utf-8") as notices:
            notices.write("the program's notices <& more>\n")
        self.xterm = os.path.join(self.dir, "xterm")
        os.makedirs(os.path.join(self.xterm, "lib"))
        os.makedirs(os.path.join(self.xterm, "css"))
        self.write("xterm/lib/xterm.mjs", "export const Terminal = 1;\n//# sourceMappingURL=xterm.mjs.map\n")
        self.write("xterm/css/xterm.css", ".xterm {}\n")
        self.write("xterm/LICENSE", "Copyright (c) 2017-2019, The terminal's authors (https://example.invalid)\n"
                                    "Copyright (c) 2012, Someone Earlier\n\nThe terminal's license\n")
        self.write("xterm/package.json", json.dumps({"version": "6.0.0"}))

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.dir, name), "w", encoding="utf-8") as file:
            file.write(text)
        return os.path.join(self.dir, name)

    def test_the_wasi_program_carries_its_notices_in_the_section_its_column_names(self):
        module = wasi_program.program(contents.read(self.table), EMPTY_MODULE, self.dir, self.dir)
        self.assertTrue(module.startswith(EMPTY_MODULE))
        self.assertEqual(wasm.custom_sections(module), {"NOTICES": b"the program's notices <& more>\n"})

    def test_modules_are_inlined_as_data_urls_and_the_terminal_as_it_is_without_its_source_map(self):
        self.write("helper.js", "export const two = 2;\n//# sourceMappingURL=helper.js.map\n")
        entry = self.write("page.js", 'import { two } from "./helper.js";\n')
        template = "<script type=text/plain>@TERMINAL_MODULE@</script><script>@SCRIPT@</script>@TITLE@"
        written = web_page.page(template, {"TITLE": "t"}, entry, self.xterm)
        urls = [part.split('"')[0] for part in written.split('"data:text/javascript;base64,')[1:]]
        self.assertEqual([base64.b64decode(url).decode() for url in urls], ["export const two = 2;\n"])
        self.assertTrue(written.startswith("<script type=text/plain>export const Terminal = 1;\n</script>"))

    def test_an_import_that_is_not_beside_the_module(self):
        for specifier in ("https://example.invalid/x.js", "xterm"):
            entry = self.write("page.js", 'import "%s";\n' % specifier)
            with self.subTest(specifier=specifier), self.assertRaisesRegex(web_page.BadModule, "not a module beside"):
                web_page.inlined(entry)

    def test_what_a_script_element_cannot_hold_as_it_is(self):
        entry = self.write("page.js", "")
        for unsafe in ("a = '</SCRIPT>';", "a = '<!--';", "a = '\0';"):
            self.write("xterm/lib/xterm.mjs", unsafe)
            with self.subTest(text=unsafe), self.assertRaisesRegex(web_page.BadModule, "cannot hold"):
                web_page.page("@TERMINAL_MODULE@@SCRIPT@", {}, entry, self.xterm)

    def test_the_page_holds_the_program_and_every_notice_at_their_places(self):
        parts = web_page.parts(contents.read(self.table), b"\0asm", "the program's notices <& more>\n", self.xterm,
                               self.dir)
        self.assertEqual(base64.b64decode(parts["PROGRAM"]), b"\0asm")
        self.assertIn("the program&#x27;s notices &lt;&amp; more&gt;", parts["NOTICES"])
        self.assertIn("The terminal: xterm.js 6.0.0, from npm&#x27;s package @xterm/xterm", parts["NOTICES"])
        self.assertIn("The terminal&#x27;s license", parts["NOTICES"])

    def test_a_file_for_the_page_whose_place_the_template_lacks_stops_the_build(self):
        entries = contents.read(self.table)
        web_page.check_places("@PROGRAM@ @NOTICES@", entries)
        with self.assertRaisesRegex(contents.BadContents, ":page-NOTICES into the web-page column as notices.*@NOTICES@"):
            web_page.check_places("@PROGRAM@", entries)

    def test_the_real_template_has_a_place_for_each_file_the_real_table_gives_the_page(self):
        root = os.path.join(writers_under_test.HERE, "..", "..")
        with open(os.path.join(root, "src", "web", "page.html"), encoding="utf-8") as template:
            web_page.check_places(template.read(), contents.read(os.path.join(root, "packaging", "contents")))

    def test_the_pages_bill_of_materials_names_the_terminal_from_npm(self):
        record = web_page.page_components({"packages": [], "license": "MIT", "extractedLicenses": {}}, self.xterm)
        document = spdx.document("page.html", "0" * 64, record, "example", "1.0", "2026 someone",
                                 "Organization: someone", 0)
        terminal = [p for p in document["packages"] if p["name"] == "@xterm/xterm"]
        self.assertEqual(terminal[0]["externalRefs"][0]["referenceLocator"], "pkg:npm/%40xterm%2Fxterm@6.0.0")
        self.assertEqual(terminal[0]["supplier"], "Organization: The terminal's authors")
        self.assertIn({"spdxElementId": "SPDXRef-Download", "relationshipType": "CONTAINS",
                       "relatedSpdxElement": terminal[0]["SPDXID"]}, document["relationships"])


if __name__ == "__main__":
    unittest.main()
