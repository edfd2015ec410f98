"""Writes the buildinfo into DIST, in Debian's form (deb-buildinfo(5)): what a rebuilder needs to get
the same bytes, and to tell a mismatch from tampering. It names the source package NAME and the
binary package built from it, the Debian architectures of its packages, the version, and the
checksums (MD5, SHA-1, SHA-256) of every download that the source archive is built into, from
DOWNLOADS, a build's release-downloads (the source archive itself is the build's input;
SHA256SUMS holds its checksum, and a rebuild from it writes the same buildinfo); the build
architecture; the environment that scripts/release fixes (the time every file carries,
SOURCE_DATE_EPOCH, the time zone and the locale); and in Installed-Build-Depends the exact version
of every Debian package that writes a byte of a download, or a library it writes a package format
through: for each target of cmake/Targets.cmake its compiler, C library, C++ library, GCC runtime
and binutils, and for the target web (build-release-web) its compiler, linker and libraries and
binaryen's wasm-opt; the tools that write the files and packages, the libraries they load, and the
Python that runs the writers. No date, path or host
name, so that a rebuild writes it the same.
"""

import _hashlib
import _json
import hashlib
import json
import os
import shlex
import subprocess
import sys

import deb822
import downloads as release_downloads
import targets as release_targets
import tools

# The programs that write a byte of a download, besides each target's compiler and binutils and the
# Python that runs the writers: CMake's tar for the archives; dpkg-deb, and the tar it runs, for the
# Debian packages; gzip for manuals and changelogs; rpmbuild for the RPM packages; wixl and msibuild
# for the Windows Installer packages, and faketime, which stops their clock. Each comes with the
# libraries it loads (libmagic, whose file classes go into an RPM header; libgsf, through which
# wixl and msibuild write), and faketime with the library it preloads into them.
WRITING_PROGRAMS = ("cmake", "dpkg-deb", "tar", "gzip", "rpmbuild", "wixl", "msibuild", "faketime")
PRELOADED_PACKAGES = ("libfaketime",)


def loaded_libraries(path):
    """The shared libraries that the dynamic loader loads for the program or library at path."""
    # ldd fails on a static program, which loads nothing.
    done = subprocess.run(["ldd", path], capture_output=True, text=True, check=False)
    return [line.split("=>")[1].split("(")[0].strip() for line in done.stdout.splitlines()
            if "=>" in line and "/" in line.split("=>")[1]]


def packages_with_libraries(path):
    return [tools.owning_package(file) for file in [path] + loaded_libraries(path)]


def program_path(program):
    return tools.run("sh", "-c", 'command -v "$1"', "-", program).strip()


def python_packages():
    """The packages of the Python that runs the writers, its libraries and the parts of its
    standard library that write (json, and hashlib through OpenSSL)."""
    packages = packages_with_libraries(sys.executable) + packages_with_libraries(_hashlib.__file__)
    return packages + [tools.owning_package(path) for path in (os.__file__, json.__file__, _json.__file__)]


def toolchain_packages(target):
    """The packages of a target's compiler, its compiler proper, assembler and linker, and of the
    libraries linked into the program."""
    compiler = program_path(target.compiler)
    packages = packages_with_libraries(compiler)
    for program in ("cc1plus", "as", "ld"):
        path = tools.run(compiler, "-print-prog-name=" + program).strip()
        packages.append(tools.owning_package(path if "/" in path else program_path(target.triplet + "-" + path)))
    libraries = ("libmingwex.a" if target.name.startswith("windows-") else "libc.a", "libstdc++.a", "libgcc.a")
    for library in libraries:
        packages.append(tools.owning_package(tools.run(compiler, "-print-file-name=" + library).strip()))
    return packages


def linker_of(compiler, target):
    """The linker that the compiler runs to link a program for target, as the last command that
    its -### prints for a link names it: Debian's clang runs a versioned wasm-ld (wasm-ld-14),
    which -print-prog-name=wasm-ld does not find where the unversioned link is not installed."""
    command = [compiler, target, "-###", "-x", "c++", "-", "-o", os.devnull]
    done = subprocess.run(command, input="", capture_output=True, text=True, check=False)
    if done.returncode != 0 or not done.stderr.strip():
        raise tools.ToolFailed("%s failed (status %d): %s" % (" ".join(command), done.returncode, done.stderr.strip()))
    return shlex.split(done.stderr.strip().splitlines()[-1])[0]


def web_toolchain_packages(build):
    """The packages of what built the WebAssembly downloads in build, as its web-toolchain names them:
    the compiler, its linker, the WASI C library, the C++ library and the compiler's runtime linked
    into the program, wasm-opt, which makes the page's program resumable, and llvm-dwarfdump, which
    reads what the notices name."""
    tools_named = dict(line.split(" ", 1) for line in tools.read_text(os.path.join(build, "web-toolchain")).splitlines())
    compiler, target = tools_named["compiler"], "--target=" + tools_named["target"]
    packages = packages_with_libraries(compiler)
    packages.extend(packages_with_libraries(linker_of(compiler, target)))
    for library in ("libc.a", "libc++.a", "libc++abi.a"):
        packages.append(tools.owning_package(tools.run(compiler, target, "-print-file-name=" + library).strip()))
    packages.append(tools.owning_package(tools.run(compiler, target, "-print-libgcc-file-name").strip()))
    for tool in ("optimizer", "dwarf-reader"):
        packages.extend(packages_with_libraries(tools_named[tool]))
    return packages


def installed_version(package, architecture):
    """The version of package installed for the build's own architecture, or for all."""
    for line in tools.run("dpkg-query", "-W", "-f=${Architecture} ${Version}\\n", package).splitlines():
        installed, _, version = line.partition(" ")
        if installed in (architecture, "all"):
            return version
    raise SystemExit("%s is not installed for %s" % (package, architecture))


def checksums(dist, names, algorithm):
    lines = []
    for name in names:
        content = tools.read_bytes(os.path.join(dist, name))
        lines.append("%s %d %s" % (hashlib.new(algorithm, content).hexdigest(), len(content), name))
    return lines


def document(name, version, architectures, build_architecture, dist, names, epoch, depends):
    return ("Format: 1.0\n" + deb822.field("Source", name) + deb822.field("Binary", name)
            + deb822.field("Architecture", " ".join(architectures)) + deb822.field("Version", version)
            + deb822.list_field("Checksums-Md5", checksums(dist, names, "md5"))
            + deb822.list_field("Checksums-Sha1", checksums(dist, names, "sha1"))
            + deb822.list_field("Checksums-Sha256", checksums(dist, names, "sha256"))
            + deb822.field("Build-Architecture", build_architecture)
            + deb822.list_field("Environment", ['LC_ALL="C"', 'SOURCE_DATE_EPOCH="%s"' % epoch, 'TZ="UTC"'])
            + deb822.list_field("Installed-Build-Depends", [line + "," for line in depends[:-1]] + depends[-1:]))


def main(arguments):
    named = tools.options(__doc__, arguments, ["source-dir", "downloads", "dist", "name", "version", "epoch"])
    source_dir, downloads_file, dist = named.source_dir, named.downloads, named.dist
    name, version, epoch = named.name, named.version, named.epoch
    downloads = release_downloads.read(downloads_file)
    targets = release_targets.read(source_dir)
    build_architecture = tools.run("dpkg", "--print-architecture").strip()
    packages = set(PRELOADED_PACKAGES) | set(python_packages())
    for program in WRITING_PROGRAMS:
        packages.update(packages_with_libraries(program_path(program)))
    for target in targets:
        packages.update(toolchain_packages(target))
    packages.update(web_toolchain_packages(os.path.join(source_dir, "build-release-web")))
    depends = ["%s (= %s)" % (package, installed_version(package, build_architecture)) for package in sorted(packages)]
    architectures = [target.debian for target in targets if target.debian]
    (buildinfo,) = release_downloads.names(downloads, "buildinfo")
    with open(os.path.join(dist, buildinfo), "w", encoding="utf-8") as output:
        output.write(document(name, version, architectures, build_architecture, dist,
                              release_downloads.built_from_source(downloads), epoch, depends))


if __name__ == "__main__":
    main(sys.argv[1:])
