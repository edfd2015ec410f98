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

case "${1:-}" in
--create)
    wineserver -k >/dev/null 2>&1 || true
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Wine's server outlives this script (for the whole test run, not for ever); it must not
    # hold the test runner's pipes open.
    wineserver -p120 </dev/null >/dev/null 2>&1
    wineboot --init </dev/null >/dev/null 2>&1
    ;;
--stop)
    wineserver -k >/dev/null 2>&1 || true
    ;;
*)
    exec wine "$@"
    ;;
esac
