# Sourced by the project's shell checks, which share this as coreutils' tests share theirs:
# strict mode, failing at once or noting a fault and going on, a work folder of the check's own,
# running as root, and the sample survey (its answers, and the dialogue the program writes for
# them) and the texts the program writes (tests/sample/texts).
# shellcheck shell=bash
# The variables below are for the checks that source this.
# shellcheck disable=SC2034
set -euo pipefail
tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sample_answers=$tests_dir/sample/answers
sample_dialogue=$tests_dir/sample/dialogue
sample_texts=$tests_dir/sample/texts
status=0

# A text of tests/sample/texts by its name, one that has no escapes in it.
sample_text() {
    sed -n "s/^$1 \"\(.*\)\"\$/\1/p" "$sample_texts"
}

# Ends the check at once, with why.
fail() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# Says what is wrong and goes on, so that one run tells every fault; the check then ends with $status.
fault() {
    echo "$*"
    status=1
}

# Makes $work, a folder that is removed when the check ends.
make_work_dir() {
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
}

# Runs a command as root: as it is for root, in a user namespace of its own for anyone else.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    else
        unshare --map-root-user "$@"
    fi
}
