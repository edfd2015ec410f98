#!/usr/bin/env bash
# Usage: in-empty-root.sh ROOT PROGRAM [ARGUMENTS...]
# Runs PROGRAM, a path inside ROOT, with ROOT as its root directory, so that it can use nothing
# from outside. Changing the root takes root; anyone else becomes root in a user namespace of
# their own for it.
set -euo pipefail
root=$1
shift
if [ "$(id -u)" -eq 0 ]; then
    exec chroot "$root" "$@"
fi
exec unshare --map-root-user chroot "$root" "$@"
