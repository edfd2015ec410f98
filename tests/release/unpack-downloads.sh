#!/usr/bin/env bash
# Usage: unpack-downloads.sh DOWNLOADS DIST UNPACKED
# Checks that DIST holds exactly the downloads that DOWNLOADS (a build's release-downloads) names,
# the source archive only where it was built from a git checkout; that SHA256SUMS lists every
# other one and that their checksums hold; that each archive holds exactly its files in one top
# folder named as the archive, and each Debian, RPM and Windows Installer package exactly its
# files. Unpacks each archive and Debian package into UNPACKED, anew (a package into a folder
# named as it), and lays out UNPACKED/empty-root with nothing in it but the x86-64 program.
set -euo pipefail
downloads=$1 dist=$2 unpacked=$3
status=0

expected=$(awk '$2 != "source" { print $3 }' "$downloads")
source=$(awk '$2 == "source" { print $3 }' "$downloads")
if [ -e "$dist/$source" ]; then
    expected+=$'\n'$source
fi
checksums=$(awk '$2 == "checksums" { print $3 }' "$downloads")
expected=$(LC_ALL=C sort <<<"$expected")
found=$(ls -A "$dist" | LC_ALL=C sort)
[ "$found" = "$expected" ] || { printf 'dist holds:\n%s\nnot:\n%s\n' "$found" "$expected"; exit 1; }
(cd "$dist" && sha256sum -c "$checksums")
[ "$(cut -d' ' -f3 "$dist/$checksums" | LC_ALL=C sort)" = "$(grep -vx "$checksums" <<<"$expected")" ] ||
    { echo "$checksums does not list every download:"; cat "$dist/$checksums"; status=1; }

rm -rf "$unpacked"
mkdir -p "$unpacked"
# Folders may or may not have entries of their own; the files must be exactly these.
check_listing() {
    local what=$1 listed=$2
    shift 2
    local wanted
    wanted=$(printf '%s\n' "$@" | LC_ALL=C sort)
    if [ "$listed" != "$wanted" ]; then
        printf '%s holds:\n%s\nnot:\n%s\n' "$what" "$listed" "$wanted"
        status=1
    fi
}
check_archive() {
    local archive=$1
    shift
    local top=${archive%.tar.gz}
    top=${top%.zip}
    check_listing "$archive" "$(cmake -E tar tf "$dist/$archive" | grep -v '/$' | LC_ALL=C sort)" "${@/#/$top/}"
    if cmake -E tar tf "$dist/$archive" | grep -v "^$top/"; then
        echo "$archive holds the entries above outside its top folder $top"
        status=1
    fi
    (cd "$unpacked" && cmake -E tar xf "$dist/$archive")
    echo "$archive: ${*/#/$top/}"
}
check_package() {
    local package=$1
    shift
    check_listing "$package" "$(dpkg-deb --fsys-tarfile "$dist/$package" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)" "$@"
    dpkg-deb -x "$dist/$package" "$unpacked/${package%.deb}"
    echo "$package: $*"
}
while read -r target kind download files; do
    read -r -a files <<<"$files"
    case $kind in
    archive) check_archive "$download" "${files[@]}" ;;
    debian) check_package "$download" "${files[@]}" ;;
    rpm)
        check_listing "$download" "$(rpm2cpio "$dist/$download" | cpio -tv --quiet | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./||' |
            LC_ALL=C sort)" \
            "${files[@]}"
        echo "$download: ${files[*]}"
        ;;
    windows-installer)
        check_listing "$download" "$(msiextract --list "$dist/$download" | sed 's|.*/||' | LC_ALL=C sort)" \
            "${files[@]}"
        echo "$download: ${files[*]}"
        ;;
    esac
    if [ "$target $kind" = "linux-x86_64 archive" ]; then
        mkdir "$unpacked/empty-root"
        cp "$unpacked/${download%.tar.gz}/$(printf '%s\n' "${files[@]}" | grep '^bin/')" "$unpacked/empty-root/"
    fi
done <"$downloads"
exit $status
