#!/usr/bin/env bash
# Usage: install-in-fresh-root.sh PACKAGE.deb
# Installs the package as a user would, with apt-get install ./PACKAGE.deb, in a new minimal
# Debian 12 root that mmdebstrap makes and removes again (as root, or in a user namespace of its
# own otherwise). There the program runs a survey from PATH and its manual is in place; then
# apt-get purge removes it, and none of its files may be left.
# shellcheck source=SCRIPTDIR/../init.sh
source "$(dirname "${BASH_SOURCE[0]}")/../init.sh"
command -v mmdebstrap >/dev/null || fail "mmdebstrap is needed to make the root: apt-get install mmdebstrap"
deb=$(realpath "$1")
name=$(basename "$deb")
make_work_dir
cp "$deb" "$work/$name"
cp "$sample_answers" "$work/answers"
cp "$sample_dialogue" "$work/dialogue"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' >"$work/files"

cat >"$work/check" <<'CHECK'
#!/bin/sh
set -eu
fail() { echo "fresh root: $*"; exit 1; }
cd /
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$1" >/tmp/install.log 2>&1 ||
    { cat /tmp/install.log; fail "apt-get install /tmp/$1 failed"; }
program=$(command -v accident-survey) || fail "accident-survey is not on PATH"
echo "installed: $program"
accident-survey </tmp/answers | cmp -s - /tmp/dialogue || fail "the survey's dialogue is not as expected"
echo "a survey ran from PATH"
[ -s /usr/share/man/man1/accident-survey.1.gz ] || fail "no manual in /usr/share/man/man1"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q accident-survey >/tmp/purge.log 2>&1 ||
    { cat /tmp/purge.log; fail "apt-get purge failed"; }
left=0
while read -r file; do
    if [ -e "$file" ]; then echo "left after purge: $file"; left=1; fi
done </tmp/files
[ -d /usr/share/doc/accident-survey ] && { echo "left after purge: /usr/share/doc/accident-survey"; left=1; }
[ $left -eq 0 ] || fail "apt-get purge left the files above"
echo "apt-get purge left none of its files"
CHECK

mmdebstrap --variant=minbase --quiet \
    --customize-hook="copy-in $work/$name $work/files $work/answers $work/dialogue $work/check /tmp" \
    --customize-hook="chroot \"\$1\" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root sh /tmp/check $name" \
    bookworm /dev/null
