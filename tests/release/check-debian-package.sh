#!/usr/bin/env bash
# Usage: check-debian-package.sh PACKAGE.deb ARCHITECTURE UNPACKED_ARCHIVE EPOCH COMPILER
# Checks a Debian package against the download's archive, unpacked in UNPACKED_ARCHIVE: its control
# fields (no Depends: the program is static; Built-Using names the source packages, with their
# versions, of the C library, C++ library and GCC runtime that COMPILER links), every entry owned by root with a fixed mode and the
# time EPOCH, the same program and manual as the archive, the archive's notices as its copyright
# file, its desktop entry, icons and metainfo (check-desktop-files.py), and lintian with no error and
# no warning, and not a word, even pedantic, about the files that a desktop reads.
# shellcheck source=SCRIPTDIR/../init.sh
source "$(dirname "${BASH_SOURCE[0]}")/../init.sh"
deb=$1 architecture=$2 archive=$3 epoch=$4 compiler=$5
command -v lintian >/dev/null || fail "lintian is needed to check the package: apt-get install lintian"

fields=$(dpkg-deb -f "$deb" | sed -n 's/^\([A-Za-z-]*\):.*/\1/p' | tr '\n' ' ')
[ "$fields" = "Package Version Architecture Maintainer Installed-Size Built-Using Section Priority Description " ] ||
    fault "control fields: $fields"
sources=$(for library in libc.a libstdc++.a libgcc.a; do
    package=$(dpkg-query -S "$(realpath "$("$compiler" -print-file-name=$library)")" | cut -d: -f1)
    dpkg-query -W -f='${source:Package} (= ${source:Version})\n' "$package"
done | LC_ALL=C sort -u | paste -sd, | sed 's/,/, /g')
[ "$(dpkg-deb -f "$deb" Built-Using)" = "$sources" ] ||
    fault "Built-Using: $(dpkg-deb -f "$deb" Built-Using), not $sources"
[ "$(dpkg-deb -f "$deb" Package)" = accident-survey ] || fault "Package: $(dpkg-deb -f "$deb" Package)"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$architecture" ] || fault "Architecture: $(dpkg-deb -f "$deb" Architecture)"
[[ $(basename "$deb") == accident-survey_"$(dpkg-deb -f "$deb" Version)"_"$architecture".deb ]] ||
    fault "named $(basename "$deb") for version $(dpkg-deb -f "$deb" Version)"

time=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')
check_entries() {
    local what=$1 mode owner when name
    while read -r mode owner _ when_day when_time name; do
        when="$when_day $when_time"
        case "$mode:$name" in
        d*:*) [ "$mode" = drwxr-xr-x ] || fault "$what $name: mode $mode" ;;
        *:./usr/bin/accident-survey) [ "$mode" = -rwxr-xr-x ] || fault "$what $name: mode $mode" ;;
        *) [ "$mode" = -rw-r--r-- ] || fault "$what $name: mode $mode" ;;
        esac
        [ "$owner" = root/root ] || fault "$what $name: owned by $owner"
        [ "$when" = "$time" ] || fault "$what $name: time $when, not $time"
    done
}
check_entries contents < <(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --numeric-owner |
    sed 's|0/0|root/root|')
check_entries control < <(dpkg-deb --ctrl-tarfile "$deb" | tar -tv --full-time --numeric-owner |
    sed 's|0/0|root/root|')

make_work_dir
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
cmp "$unpacked/usr/bin/accident-survey" "$archive/bin/accident-survey" || fault "not the archive's program"
gzip -dc "$unpacked/usr/share/man/man1/accident-survey.1.gz" | cmp - "$archive/share/man/man1/accident-survey.1" ||
    fault "not the archive's manual"
copyright=$unpacked/usr/share/doc/accident-survey/copyright
head -c "$(stat -c %s "$copyright")" "$archive/share/doc/accident-survey/NOTICES" | cmp - "$copyright" ||
    fault "the copyright file is not the archive's notices without the full license texts"
gzip -dc "$unpacked/usr/share/doc/accident-survey/changelog.gz" | grep -q "^accident-survey ($(dpkg-deb -f "$deb" Version))" ||
    fault "the changelog has no entry for this version"

python3 "$tests_dir/release/check-desktop-files.py" "$unpacked" "$(dpkg-deb -f "$deb" Version)" || status=1

lintian_status=0
report=$(lintian --display-info --display-experimental --pedantic --fail-on error,warning "$deb" 2>&1) || lintian_status=$?
grep -v 'running with root privileges' <<<"$report" || true
[ $lintian_status -eq 0 ] || fault "lintian reports an error or a warning"
! grep -E 'usr/share/(applications|icons|metainfo)/' <<<"$report" >/dev/null || fault "lintian has a word about the desktop's files"
[ $status -eq 0 ] && echo "$deb: fields, entries, program, manual, notices, desktop files and lintian as they should be"
exit $status
