#!/usr/bin/env bash
# Usage: check-static.sh READELF PROGRAM MACHINE
# A download for Linux is a stripped, fully static executable for its CPU (MACHINE, as readelf
# names it): no program interpreter, no shared library it needs, no symbol table.
set -euo pipefail
readelf=$1 program=$2 machine=$3
status=0
"$readelf" -hW "$program" | grep -q "Machine: .*$machine" || { echo "not for $machine: $("$readelf" -hW "$program" | grep Machine:)"; status=1; }
"$readelf" -lW "$program" | grep -q 'INTERP' && { echo "has a program interpreter"; status=1; }
"$readelf" -dW "$program" | grep 'NEEDED' && { echo "needs the shared libraries above"; status=1; }
"$readelf" -SW "$program" | grep -q '\.symtab' && { echo "is not stripped"; status=1; }
[ $status -eq 0 ] && echo "$program: static, stripped, for $machine"
exit $status
