#!/usr/bin/env bash
# Usage: check-buildinfo.sh DOWNLOADS DIST COMMAND...
# Checks the buildinfo in DIST, with the names of the downloads from DOWNLOADS (a build's
# release-downloads): its checksums and sizes are those of every download but the source
# archive, SHA256SUMS and itself; and its Installed-Build-Depends names, in the versions
# installed here, the Debian package of each COMMAND, the tools that write the downloads.
source "$(dirname "${BASH_SOURCE[0]}")/../init.sh"
downloads=$1 dist=$2
shift 2
buildinfo=$dist/$(awk '$1 == "-" && $2 == "buildinfo" { print $3 }' "$downloads")

listed=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ //p' "$buildinfo")
wanted=$(awk '$2 !~ /^(source|buildinfo|checksums)$/ { print $3 }' "$downloads" | LC_ALL=C sort |
    while read -r download; do
        echo "$(sha256sum "$dist/$download" | cut -d' ' -f1) $(stat -c %s "$dist/$download") $download"
    done)
[ "$listed" = "$wanted" ] || fault "Checksums-Sha256:"$'\n'"$listed"$'\n'"not:"$'\n'"$wanted"

depends=$(sed -n '/^Installed-Build-Depends:/,/^[^ ]/s/^ \([^ ]*\) (= \(.*\)),\{0,1\}$/\1 \2/p' "$buildinfo")
for command in "$@"; do
    path=$(realpath "$(command -v "$command")")
    # Where /bin is /usr/bin, dpkg may know a command by either.
    package=$( (dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "${path#/usr}") | cut -d: -f1)
    version=$(dpkg-query -W -f='${Version}' "$package")
    grep -qxF "$package $version" <<<"$depends" || fault "Installed-Build-Depends has no $package $version, of $command"
done
[ $status -eq 0 ] && echo "$buildinfo: the checksums of every download built, and the packages of $*"
exit $status
