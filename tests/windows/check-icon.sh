#!/usr/bin/env bash
# Usage: check-icon.sh PROGRAM.exe ICON.ico
# The program carries the icon ICON.ico as its own (its first icon group): the same images, at
# the same sizes and depths, 16, 32, 48 and 256 pixels among them (wrestool and icotool, from
# icoutils).
set -euo pipefail
exe=$1 icon=$2
for command in wrestool icotool; do
    command -v $command >/dev/null || { echo "$command is needed to check the icon: apt-get install icoutils"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wrestool --extract --type=group_icon --name=1 "$exe" >"$work/carried.ico"
[ -s "$work/carried.ico" ] || { echo "$exe carries no icon"; exit 1; }
sizes=$(icotool --list "$work/carried.ico")
echo "$exe carries:"$'\n'"$sizes"
[ "$sizes" = "$(icotool --list "$icon")" ] || { echo "not the images of $icon:"$'\n'"$(icotool --list "$icon")"; exit 1; }
for size in 16 32 48 256; do
    grep -q -- "--width=$size --height=$size " <<<"$sizes" || { echo "no $size pixel image"; exit 1; }
done
mkdir "$work/carried" "$work/made"
icotool --extract --output "$work/carried" "$work/carried.ico"
icotool --extract --output "$work/made" "$icon"
status=0
for image in "$work"/made/*.png; do
    name=$(basename "$image" | sed 's/^[^_]*_//')
    cmp -s "$image" "$work"/carried/*_"$name" || { echo "image $name is not $icon's"; status=1; }
done
exit $status
