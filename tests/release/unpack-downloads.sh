#!/usr/bin/env bash
# Usage: unpack-downloads.sh DOWNLOADS DIST UNPACKED CONTENTS
# Checks that DIST holds exactly the downloads that DOWNLOADS (a build's release-downloads) names,
# the source archive only where it was built from a git checkout; that SHA256SUMS lists every
# other one and that their checksums hold; and that each archive holds nothing outside its one top
# folder, named as the archive. Unpacks each archive, Debian, RPM and Windows Installer package
# into UNPACKED, anew (a package into a folder named as it, a Windows Installer package's with
# -installer after it, since its archive's top folder has its name), and the web page and the
# program for WASI runtimes into a folder of each part that packaging/contents (CONTENTS) gives
# them (check-contents.py checks what each holds), and lays out UNPACKED/empty-root with nothing in it but the program of the first target,
# which is this machine's.
set -euo pipefail
downloads=$1 dist=$2 unpacked=$3 contents=$4
tests_dir=$(dirname "${BASH_SOURCE[0]}")
status=0

# The downloads of a kind, or all of them.
named() {
    python3 "$tests_dir/../../packaging/writers/downloads.py" --downloads "$downloads" \
        ${1:+--kind "$1"}
}
expected=$(named | grep -vxF "$(named source)")
source=$(named source)
if [ -e "$dist/$source" ]; then
    expected+=$'\n'$source
fi
checksums=$(named checksums)
expected=$(LC_ALL=C sort <<<"$expected")
found=$(ls -A "$dist" | LC_ALL=C sort)
[ "$found" = "$expected" ] || { printf 'dist holds:\n%s\nnot:\n%s\n' "$found" "$expected"; exit 1; }
(cd "$dist" && sha256sum -c "$checksums")
[ "$(cut -d' ' -f3 "$dist/$checksums" | LC_ALL=C sort)" = "$(grep -vx "$checksums" <<<"$expected")" ] ||
    { echo "$checksums does not list every download:"; cat "$dist/$checksums"; status=1; }

rm -rf "$unpacked"
mkdir -p "$unpacked"
check_archive() {
    local archive=$1 top
    top=${archive%.tar.gz}
    top=${top%.zip}
    if cmake -E tar tf "$dist/$archive" | grep -v "^$top/"; then
        echo "$archive holds the entries above outside its top folder $top"
        status=1
    fi
    (cd "$unpacked" && cmake -E tar xf "$dist/$archive")
}
first_target=$(head -n 1 "$downloads" | cut -d' ' -f1)
while read -r target kind download; do
    case $kind in
    archive) check_archive "$download" ;;
    debian) dpkg-deb -x "$dist/$download" "$unpacked/${download%.deb}" ;;
    rpm) mkdir "$unpacked/${download%.rpm}" && (cd "$unpacked/${download%.rpm}" && rpm2cpio "$dist/$download" | cpio -id --quiet) ;;
    windows-installer) msiextract -C "$unpacked/${download%.msi}-installer" "$dist/$download" >/dev/null ;;
    web-page | wasi-program) "$tests_dir/unpack-single-file.py" "$contents" "$dist/$download" "$unpacked/${download%.*}" ;;
    esac
    if [ "$target $kind" = "$first_target archive" ]; then
        mkdir "$unpacked/empty-root"
        cp "$unpacked/${download%.tar.gz}/bin/accident-survey" "$unpacked/empty-root/"
    fi
done <"$downloads"
exit $status
