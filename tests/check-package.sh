#!/usr/bin/env bash
# Usage: check-package.sh CPACK_CONFIG PROGRAM FILE... [-- RUNNER...]
# Makes the release archive with cpack, unpacks it, checks that PROGRAM and each FILE are in it
# (paths inside the archive's top folder), and runs the packaged PROGRAM (through RUNNER, if
# given) on one scripted survey.
set -euo pipefail
config=$1 program=$2
shift 2
files=()
while (($# > 0)) && [ "$1" != "--" ]; do
    files+=("$1")
    shift
done
if (($# > 0)); then
    shift
fi
runner=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack --config "$config" -B "$work/packages" >/dev/null
shopt -s nullglob
archives=("$work"/packages/*.tar.gz "$work"/packages/*.zip)
[ ${#archives[@]} -eq 1 ] || { echo "expected one archive, found: ${archives[*]}"; exit 1; }
archive=${archives[0]}
echo "archive: $(basename "$archive")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$archive")
top=$(basename "$archive")
top="$work/unpacked/${top%.tar.gz}"
top=${top%.zip}

for file in "$program" "${files[@]}"; do
    [ -f "$top/$file" ] || { echo "missing from the archive: $file"; exit 1; }
done

expected=$'How many accidents happened in North: How many accidents happened in South: How many accidents happened in East: How many accidents happened in West: How many accidents happened in Central: The smallest accident is on the South region.\nIt has a total of 3 accident(s).'
# A Windows build ends with its command processor's pause prompt.
output=$(printf '5\n3\n3\n9\n4\n' | timeout 60 "${runner[@]}" "$top/$program" | tr -d '\r' |
    sed -e 's/Press any key to continue\( \. \. \.\|\.\.\.\) $//')
if [ "$output" != "$expected" ]; then
    echo "the packaged program wrote:"
    printf '%s\n' "$output"
    exit 1
fi
echo "the packaged program ran a survey"
