#!/usr/bin/env bash
# Usage: unpack-downloads.sh DIST UNPACKED BASENAME
# Checks that DIST holds exactly the downloads and SHA256SUMS, that the checksums hold, and that
# each archive holds exactly its files in one top folder named as the archive; unpacks each into
# UNPACKED, anew, and lays out UNPACKED/empty-root with nothing in it but the x86-64 program.
set -euo pipefail
dist=$1 unpacked=$2 base=$3
linux=(bin/accident-survey share/doc/accident-survey/README.md share/man/man1/accident-survey.1)
windows=(README.md bin/accident-survey.exe)
status=0

expected=$(printf '%s\n' "$base-linux-aarch64.tar.gz" "$base-linux-x86_64.tar.gz" "$base-windows-x86_64.zip" SHA256SUMS | LC_ALL=C sort)
found=$(ls -A "$dist" | LC_ALL=C sort)
[ "$found" = "$expected" ] || { printf 'dist holds:\n%s\nnot:\n%s\n' "$found" "$expected"; exit 1; }
(cd "$dist" && sha256sum -c SHA256SUMS)

rm -rf "$unpacked"
mkdir -p "$unpacked"
check_archive() {
    local archive=$1 top=$2
    shift 2
    local listed wanted
    # Folders may or may not have entries of their own; the files must be exactly these.
    listed=$(cmake -E tar tf "$dist/$archive" | grep -v '/$' | LC_ALL=C sort)
    wanted=$(printf "$top/%s\n" "$@" | LC_ALL=C sort)
    if [ "$listed" != "$wanted" ]; then
        printf '%s holds:\n%s\nnot:\n%s\n' "$archive" "$listed" "$wanted"
        status=1
    fi
    if cmake -E tar tf "$dist/$archive" | grep -v "^$top/"; then
        echo "$archive holds the entries above outside its top folder $top"
        status=1
    fi
    (cd "$unpacked" && cmake -E tar xf "$dist/$archive")
    echo "$archive: ${*/#/$top/}"
}
check_archive "$base-linux-x86_64.tar.gz" "$base-linux-x86_64" "${linux[@]}"
check_archive "$base-linux-aarch64.tar.gz" "$base-linux-aarch64" "${linux[@]}"
check_archive "$base-windows-x86_64.zip" "$base-windows-x86_64" "${windows[@]}"

mkdir "$unpacked/empty-root"
cp "$unpacked/$base-linux-x86_64/bin/accident-survey" "$unpacked/empty-root/"
exit $status
