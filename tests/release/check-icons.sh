#!/usr/bin/env bash
# Usage: check-icons.sh
# The icons kept in packaging/icons are what scripts/draw-icons makes of their source, the SVG: a
# change to the artwork that was not drawn again fails here.
# shellcheck source=SCRIPTDIR/../init.sh
source "$(dirname "${BASH_SOURCE[0]}")/../init.sh"
for command in rsvg-convert icotool; do
    command -v $command >/dev/null || fail "$command is needed to draw the icons: apt-get install librsvg2-bin icoutils"
done
make_work_dir
kept=$tests_dir/../packaging/icons
"$tests_dir/../scripts/draw-icons" "$work"
cp "$kept/accident-survey.svg" "$work/"
diff <(cd "$kept" && find . -type f | LC_ALL=C sort) <(cd "$work" && find . -type f | LC_ALL=C sort) ||
    fault "packaging/icons holds other files than scripts/draw-icons makes"
while read -r file; do
    cmp -s "$kept/$file" "$work/$file" || fault "$file is not what scripts/draw-icons makes of the SVG"
done < <(cd "$work" && find . -type f)
[ $status -eq 0 ] && echo "the icons in packaging/icons are what scripts/draw-icons makes of accident-survey.svg"
exit $status
