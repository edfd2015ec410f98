#!/usr/bin/env bash
# Usage: rebuild-from-source.sh DOWNLOADS DIST
# With the names of the downloads from DOWNLOADS (a build's release-downloads), says which of the
# packages that DIST's buildinfo names are installed here in another version, or not at all, since
# those would give other bytes. Then unpacks the source archive in DIST and runs its
# scripts/release --no-tests with no git on PATH, as someone would who has only the archive. It
# must build every other download in DIST byte for byte the same, so that SHA256SUMS holds for
# each of them; the downloads in DIST are tested already, so the rebuild only builds. It is built
# as unlike the release as a machine can make it: on a tmpfs, in a mount namespace of its own,
# which lists folders in another order than the disk that the release was built on; in another
# folder, time zone and locale; with the files unpacked under the umask 077, so that the modes of
# the sources are not those of the release's checkout. No download may depend on any of that.
set -euo pipefail
if [ "${1:-}" != --in-namespace ]; then
    mapped=()
    [ "$(id -u)" -eq 0 ] || mapped=(--map-root-user)
    exec unshare --mount --propagation private "${mapped[@]}" -- "$0" --in-namespace "$@"
fi
shift
downloads=$(realpath "$1") dist=$(realpath "$2")
named() {
    python3 "$(dirname "$0")/../../packaging/writers/downloads.py" --downloads "$downloads" --kind "$1"
}
source_archive=$(named source) buildinfo=$(named buildinfo) checksums=$(named checksums)
work=$(mktemp -d)
mount -t tmpfs tmpfs "$work"
trap 'PATH=$outside; umount "$work" && rmdir "$work"' EXIT
architecture=$(dpkg --print-architecture)
differing=$(sed -n '/^Installed-Build-Depends:/,/^[^ ]/s/^ \([^ ]*\) (= \(.*\)),\{0,1\}$/\1 \2/p' "$dist/$buildinfo" |
    while read -r package version; do
        here=$(dpkg-query -W -f='${Architecture} ${Version}\n' "$package" 2>/dev/null |
            awk -v architecture="$architecture" '$1 == architecture || $1 == "all" { print $2; exit }')
        [ "$here" = "$version" ] || echo "  $package: $version in the buildinfo, ${here:-not installed} here"
    done)
echo "packages that differ from the buildinfo's: ${differing:-none}"
echo "rebuilding commit $(gunzip -c "$dist/$source_archive" | git get-tar-commit-id) from $source_archive"

umask 077
tar -xzf "$dist/$source_archive" -C "$work" --no-same-permissions
source=$work/elsewhere/${source_archive%.tar.gz}
mkdir "$work/elsewhere"
mv "$work/${source_archive%.tar.gz}" "$source"

# A PATH of every command on this one but git; the one outside is for the end.
outside=$PATH
mkdir "$work/path"
IFS=: read -ra directories <<<"$PATH"
for directory in "${directories[@]}"; do
    for command in "$directory"/*; do
        name=$(basename "$command")
        if [ "$name" != git ] && [ -x "$command" ] && [ ! -d "$command" ] && [ ! -e "$work/path/$name" ]; then
            ln -s "$command" "$work/path/$name"
        fi
    done
done
export PATH=$work/path
! command -v git >/dev/null || { echo "git is still on PATH"; exit 1; }

TZ=Pacific/Chatham LC_ALL=C.UTF-8 "$source/scripts/release" --no-tests

status=0
expected=$(cd "$dist" && for file in *; do [ "$file" = "$source_archive" ] || echo "$file"; done)
built=$(cd "$source/dist" && for file in *; do echo "$file"; done)
[ "$built" = "$expected" ] ||
    { printf 'built from the source archive:\n%s\nnot:\n%s\n' "$built" "$expected"; status=1; }
for file in $expected; do
    [ "$file" = "$checksums" ] && continue
    cmp "$dist/$file" "$source/dist/$file" || status=1
done
(cd "$source/dist" && sha256sum -c --ignore-missing "$dist/$checksums") || status=1
[ $status -eq 0 ] && echo "the source archive, without git, on a tmpfs, elsewhere, in another time zone, locale and" \
    "umask, gave every other download byte for byte"
exit $status
