"""What every writer of the release needs: running a tool, the modes and times of released
files, and which Debian package of this machine owns a file, in which version, from which
source package."""

import argparse
import functools
import os
import re
import subprocess


class ToolFailed(Exception):
    pass


def options(doc, arguments, required=(), optional=(), lists=()):
    """The named options of a writer run as a program, from its command line (arguments): each of
    required as --name VALUE, each of optional likewise or left out (then None), each of lists as
    --name VALUE... (then a list, empty if left out). A name's value is shown as the name in
    capitals, as doc, the writer's own description that --help prints, names it."""
    parser = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    for name in required:
        parser.add_argument("--" + name, required=True, metavar=name.upper().replace("-", "_"))
    for name in optional:
        parser.add_argument("--" + name, metavar=name.upper().replace("-", "_"))
    for name in lists:
        parser.add_argument("--" + name, nargs="*", default=[], metavar=name.upper().replace("-", "_"))
    return parser.parse_args(arguments)


def filled(template, values):
    """A template with each @NAME@ in it replaced by the value of NAME."""
    return re.sub(r"@([A-Z_0-9]+)@", lambda found: values[found.group(1)], template)


def _failed(command, done, error):
    return ToolFailed("%s failed (status %d): %s" % (" ".join(command), done.returncode, error.strip()))


def run(*command, cwd=None, env=None, stdin=None):
    """The tool's standard output as text; its standard error goes with the failure."""
    environment = None
    if env:
        environment = dict(os.environ, **env)
    done = subprocess.run(command, cwd=cwd, env=environment, input=stdin, capture_output=True, text=True,
                          check=False)
    if done.returncode != 0:
        raise _failed(command, done, done.stderr)
    return done.stdout


def run_into(path, *command):
    """Runs the tool with its standard output written to path, as bytes."""
    with open(path, "wb") as output:
        done = subprocess.run(command, stdout=output, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0:
        raise _failed(command, done, done.stderr.decode(errors="replace"))


def gzip_into(source, target):
    """gzip -9n: Debian's and RPM's way, with no name or time of the file in the header."""
    run_into(target, "gzip", "-9nc", source)


def release_modes_and_times(tree, epoch, executables=()):
    """Every folder and file under tree as released: 0755 for folders and for the executables
    (paths relative to tree), 0644 for the rest, and the time epoch, links included."""
    for folder, folders, files in os.walk(tree):
        for name in folders:
            os.chmod(os.path.join(folder, name), 0o755)
        for name in files:
            path = os.path.join(folder, name)
            mode = 0o755 if os.path.relpath(path, tree) in executables else 0o644
            os.chmod(path, mode)
    os.chmod(tree, 0o755)
    for folder, folders, files in os.walk(tree):
        for name in folders + files:
            os.utime(os.path.join(folder, name), (epoch, epoch), follow_symlinks=False)
    os.utime(tree, (epoch, epoch))


def files_under(tree):
    """The files under tree, as sorted paths relative to it."""
    found = []
    for folder, _, files in os.walk(tree):
        found.extend(os.path.relpath(os.path.join(folder, name), tree) for name in files)
    return sorted(found)


@functools.lru_cache(maxsize=None)
def owning_package(path):
    """The Debian package that holds the file at path. Where /bin, /lib and the rest are links into
    /usr, dpkg may know a file by either name, so both are asked for."""
    real = os.path.realpath(path)
    names = [real]
    if real.startswith("/usr/"):
        names.append(real[len("/usr"):])
    for name in names:
        done = subprocess.run(["dpkg-query", "-S", name], capture_output=True, text=True, check=False)
        if done.returncode == 0:
            return done.stdout.split(":")[0].split(",")[0].strip()
    raise ToolFailed("no Debian package holds %s" % real)


@functools.lru_cache(maxsize=None)
def package_field(package, field):
    """A field of an installed Debian package, as dpkg-query -W shows it (${Version}, ...). A
    package installed for two architectures (libc6 for amd64 and i386) has the same version in
    both, and the first is taken."""
    return run("dpkg-query", "-W", "-f=" + field + "\n", package).split("\n")[0]


def package_version(package):
    return package_field(package, "${Version}")


def source_package(package):
    """The source package and its version: (name, version)."""
    return package_field(package, "${source:Package}"), package_field(package, "${source:Version}")


def read_text(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        return text.read()


def read_bytes(path):
    with open(path, "rb") as data:
        return data.read()
