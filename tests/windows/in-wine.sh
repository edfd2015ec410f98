#!/usr/bin/env bash
# Usage: in-wine.sh PREFIX PROGRAM.exe [ARGUMENTS...]   runs a Windows program under Wine
#        in-wine.sh PREFIX --create                     makes the prefix anew and keeps Wine's server up
#        in-wine.sh PREFIX --stop                       stops that server
# Wine stays quiet, and installs no Mono or Gecko, which it would otherwise try to download.
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

# Makes the prefix anew, quietly; when that fails, says what Wine said. It is made only when
# wineboot ends well and the system folder holds kernel32.dll: in a half-made prefix every program
# fails with "could not load kernel32.dll".
make_prefix() {
    local said
    said=$(mktemp)
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Wine's server outlives this script (for the whole test run, not for ever); it must not
    # hold the test runner's pipes open, so what it says goes to a file.
    if wineserver -p120 </dev/null >"$said" 2>&1 && wineboot --init </dev/null >>"$said" 2>&1 &&
        [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]; then
        rm -f "$said"
        return 0
    fi
    echo "in-wine.sh: $WINEPREFIX was not made; Wine said: $(cat "$said")" >&2
    rm -f "$said"
    return 1
}

case "${1:-}" in
--create)
    # Making a prefix has failed at once, in one release run of several, where what Wine said
    # was not kept; a second try makes it, and says so on a line that begins "retry:".
    make_prefix || { echo "retry: in-wine.sh: making it once more" >&2 && make_prefix; }
    ;;
--stop)
    wineserver -k >/dev/null 2>&1 || true
    ;;
*)
    exec wine "$@"
    ;;
esac
