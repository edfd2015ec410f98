#!/usr/bin/env bash
# Usage: unpack-downloads.sh DIST UNPACKED NAME VERSION TARGET[=DEBIAN_ARCHITECTURE]...
# Checks that DIST holds exactly the downloads of the targets (a Debian package for those with an
# architecture), each with its bill of materials, the buildinfo, SHA256SUMS and, where it was built from a git checkout, the source archive; that
# the checksums hold; that each archive holds exactly its files in one top folder named as the
# archive and each Debian package exactly its files. Unpacks each into UNPACKED, anew (a package
# into a folder named as it), and lays out UNPACKED/empty-root with nothing in it but the x86-64
# program.
set -euo pipefail
dist=$1 unpacked=$2 name=$3 version=$4
shift 4
targets=("$@")
base=$name-$version
doc=share/doc/$name
linux=(bin/$name $doc/README.md $doc/LICENSE $doc/NOTICES share/man/man1/$name.1)
windows=(README.md LICENSE NOTICES bin/$name.exe)
debian=(usr/bin/$name usr/share/man/man1/$name.1.gz usr/share/doc/$name/copyright usr/share/doc/$name/changelog.gz
    usr/share/lintian/overrides/$name)
status=0

expected=(SHA256SUMS "$base.buildinfo")
for target in "${targets[@]}"; do
    case $target in
    windows-*) expected+=("$base-$target.zip" "$base-$target.zip.spdx.json") ;;
    *=*) expected+=("$base-${target%=*}.tar.gz" "$base-${target%=*}.tar.gz.spdx.json"
        "${name}_${version}_${target#*=}.deb" "${name}_${version}_${target#*=}.deb.spdx.json") ;;
    esac
done
if [ -e "$dist/$base.tar.gz" ]; then
    expected+=("$base.tar.gz")
fi
expected=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
found=$(ls -A "$dist" | LC_ALL=C sort)
[ "$found" = "$expected" ] || { printf 'dist holds:\n%s\nnot:\n%s\n' "$found" "$expected"; exit 1; }
(cd "$dist" && sha256sum -c SHA256SUMS)
[ "$(cut -d' ' -f3 "$dist/SHA256SUMS" | LC_ALL=C sort)" = "$(grep -vx SHA256SUMS <<<"$expected")" ] ||
    { echo "SHA256SUMS does not list every download:"; cat "$dist/SHA256SUMS"; status=1; }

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
    local archive=$1 top=$2
    shift 2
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
    check_listing "$package" "$(dpkg-deb --fsys-tarfile "$dist/$package" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)" "${debian[@]}"
    dpkg-deb -x "$dist/$package" "$unpacked/${package%.deb}"
    echo "$package: ${debian[*]}"
}
for target in "${targets[@]}"; do
    case $target in
    windows-*) check_archive "$base-$target.zip" "$base-$target" "${windows[@]}" ;;
    *=*)
        check_archive "$base-${target%=*}.tar.gz" "$base-${target%=*}" "${linux[@]}"
        check_package "${name}_${version}_${target#*=}.deb"
        ;;
    esac
done

mkdir "$unpacked/empty-root"
cp "$unpacked/$base-linux-x86_64/bin/$name" "$unpacked/empty-root/"
exit $status
