#!/usr/bin/env bash
# Usage: check-rpm-package.sh PACKAGE.rpm ARCHITECTURE DEBIAN_PACKAGE.deb UNPACKED_ARCHIVE EPOCH
#                             RPMLINT_CONFIG CONTENTS
# Checks an RPM package against the download's archive, unpacked in UNPACKED_ARCHIVE, and a
# Debian package: its header (name, version, release and architecture as its file's name has
# them, the license of its bill of materials, the Debian package's summary and description, the
# build time EPOCH, no Group, no requirement but rpm's own, a changelog entry for its version),
# its files exactly those that packaging/contents (CONTENTS) puts in an RPM package and the
# folders that hold its documentation and licenses, each owned by root with a fixed mode and the
# time EPOCH, the archive's manual gzipped, its desktop entry, icons and metainfo
# (check-desktop-files.py), and rpmlint, with the project's configuration, reporting nothing.
# shellcheck source=SCRIPTDIR/../init.sh
source "$(dirname "${BASH_SOURCE[0]}")/../init.sh"
rpm=$(realpath "$1") architecture=$2 deb=$3 archive=$4 epoch=$5 rpmlint_config=$6 contents=$7
mapfile -t files < <(python3 "$tests_dir/../packaging/writers/contents.py" --contents "$contents" --kind rpm)
for command in rpm rpm2cpio cpio rpmlint; do
    command -v $command >/dev/null || fail "$command is needed to check the package: apt-get install rpm rpmlint cpio"
done

field() {
    rpm -qp --qf "%{$1}" "$rpm"
}
[ "$(field NAME)-$(field VERSION)-$(field RELEASE).$(field ARCH).rpm" = "$(basename "$rpm")" ] ||
    fault "named $(basename "$rpm") for $(field NAME)-$(field VERSION)-$(field RELEASE).$(field ARCH)"
[ "$(field NAME)" = accident-survey ] || fault "Name: $(field NAME)"
[ "$(field ARCH)" = "$architecture" ] || fault "Arch: $(field ARCH)"
license=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["packages"][0]["licenseDeclared"])' "$rpm.spdx.json")
[ "$(field LICENSE)" = "$license" ] || fault "License: $(field LICENSE), not the bill of materials' $license"
debian_description=$(dpkg-deb -f "$deb" Description)
[ "$(field SUMMARY)" = "$(head -n 1 <<<"$debian_description")" ] || fault "Summary: $(field SUMMARY)"
[ "$(field DESCRIPTION)" = "$(tail -n +2 <<<"$debian_description" | sed 's/^ //; s/^\.$//')" ] ||
    fault "Description, not the Debian package's: $(field DESCRIPTION)"
[ "$(field BUILDTIME)" = "$epoch" ] || fault "build time $(field BUILDTIME), not $epoch"
# The Group tag is deprecated; rpm shows "Unspecified" where a package has none.
[ "$(field GROUP)" = Unspecified ] || fault "Group: $(field GROUP)"
requires=$(rpm -qpR "$rpm" | grep -v '^rpmlib(' || true)
[ -z "$requires" ] || fault "requires more than rpm itself: $requires"
rpm -qp --changelog "$rpm" | grep -q "^\* .* - $(field VERSION)-$(field RELEASE)$" ||
    fault "the changelog has no entry for $(field VERSION)-$(field RELEASE)"

listed=$(rpm -qp --qf '[%{FILEMODES:perms} %{FILEUSERNAME}:%{FILEGROUPNAME} %{FILEMTIMES} %{FILENAMES}\n]' "$rpm")
wanted=$( (printf '%s\n' "${files[@]}" | sed 's|^|/|'; printf '%s\n' "${files[@]}" | sed -En 's#^(usr/share/(doc|licenses)/[^/]*)/.*#/\1#p') |
    LC_ALL=C sort -u)
[ "$(awk '{ print $4 }' <<<"$listed" | LC_ALL=C sort)" = "$wanted" ] ||
    fault "holds:"$'\n'"$listed"$'\n'"not:"$'\n'"$wanted"
while read -r mode owner time name; do
    case "$mode:$name" in
    d*:*) [ "$mode" = drwxr-xr-x ] || fault "$name: mode $mode" ;;
    *:/usr/bin/*) [ "$mode" = -rwxr-xr-x ] || fault "$name: mode $mode" ;;
    *) [ "$mode" = -rw-r--r-- ] || fault "$name: mode $mode" ;;
    esac
    [ "$owner" = root:root ] || fault "$name: owned by $owner"
    [ "$time" = "$epoch" ] || fault "$name: time $time, not $epoch"
done <<<"$listed"

make_work_dir
(cd "$work" && rpm2cpio "$rpm" | cpio -id --quiet)
gzip -dc "$work/usr/share/man/man1/accident-survey.1.gz" | cmp - "$archive/share/man/man1/accident-survey.1" ||
    fault "not the archive's manual"

python3 "$tests_dir/release/check-desktop-files.py" "$work" "$(field VERSION)" || status=1

report=$(rpmlint --config "$rpmlint_config" "$rpm" 2>&1) || fault "rpmlint fails"
grep -E ': [EW]: |[1-9][0-9]* (errors|warnings)' <<<"$report" && fault "rpmlint reports the above"
[ $status -eq 0 ] && echo "$rpm: header, files, program, manual, notices, desktop files and rpmlint as they should be"
exit $status
