#!/usr/bin/env bash
# Usage: check-package.sh CPACK_CONFIG FILE... [-- RUNNER...]
# Makes the release archive with cpack, unpacks it, checks that each FILE is in it (paths inside
# the archive's top folder), and runs the packaged program, the FILE in bin/ (through RUNNER, if
# given), on the sample survey.
# shellcheck source=SCRIPTDIR/init.sh
source "$(dirname "${BASH_SOURCE[0]}")/init.sh"
config=$1
shift
files=()
program=
while (($# > 0)) && [ "$1" != "--" ]; do
    files+=("$1")
    [[ $1 != bin/* ]] || program=$1
    shift
done
[ -n "$program" ] || fail "no program in bin/ among the files: ${files[*]}"
if (($# > 0)); then
    shift
fi
runner=("$@")

make_work_dir
cpack --config "$config" -B "$work/packages" >/dev/null
shopt -s nullglob
archives=("$work"/packages/*.tar.gz "$work"/packages/*.zip)
[ ${#archives[@]} -eq 1 ] || fail "expected one archive, found: ${archives[*]}"
archive=${archives[0]}
echo "archive: $(basename "$archive")"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$archive")
top=$(basename "$archive")
top="$work/unpacked/${top%.tar.gz}"
top=${top%.zip}

for file in "${files[@]}"; do
    [ -f "$top/$file" ] || fail "missing from the archive: $file"
done

# A Windows build ends with its command processor's pause prompt, in Windows' wording or Wine's.
output=$(timeout 60 "${runner[@]}" "$top/$program" <"$sample_answers" | tr -d '\r')
for pause in "$(sample_text windows-pause)" "$(sample_text wine-pause)"; do
    output=${output%"$pause"}
done
# The line break before the pause goes with it.
output=${output%$'\n'}
if ! printf '%s\n' "$output" | cmp -s - "$sample_dialogue"; then
    printf '%s\n' "$output" | diff -u --label "$sample_dialogue, what it should write" \
        --label "what the packaged program wrote" "$sample_dialogue" - || true
    fail "the packaged program's dialogue is not $sample_dialogue"
fi
echo "the packaged program ran a survey"
