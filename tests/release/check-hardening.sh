#!/usr/bin/env bash
# Usage: check-hardening.sh READELF PROGRAM MACHINE static-pie|static
# A download for Linux is a stripped, fully static executable for its CPU (MACHINE, as readelf
# names it): no program interpreter, no shared library it needs, no symbol table. It is hardened
# as distributions build: its relocations done at start-up and then made read-only (RELRO), and
# a stack that cannot run code. Where its C library allows it (static-pie), it is also position
# independent, so that its code is loaded at a random address, with every relocation done at
# start-up (BIND_NOW).
# shellcheck source=SCRIPTDIR/../init.sh
source "$(dirname "${BASH_SOURCE[0]}")/../init.sh"
readelf=$1 program=$2 machine=$3 linking=$4
header=$("$readelf" -hW "$program")
segments=$("$readelf" -lW "$program")
dynamic=$("$readelf" -dW "$program")
# The row's machine is the last word of readelf's Machine, compared as it is written.
machine_line=$(grep Machine: <<<"$header")
[[ $machine_line == *" $machine" ]] || fault "not for $machine: $machine_line"
grep -q 'INTERP' <<<"$segments" && fault "has a program interpreter"
grep 'NEEDED' <<<"$dynamic" && fault "needs the shared libraries above"
"$readelf" -SW "$program" | grep -q '\.symtab' && fault "is not stripped"
if [ "$linking" = static-pie ]; then
    grep -q 'Type: *DYN' <<<"$header" || fault "not position independent: $(grep Type: <<<"$header")"
    grep -q 'FLAGS_1).*PIE' <<<"$dynamic" || fault "not marked as a position-independent executable"
    grep -q 'BIND_NOW' <<<"$dynamic" || fault "relocations are not all done at start-up (no BIND_NOW)"
else
    grep -q 'Type: *EXEC' <<<"$header" || fault "not a static executable: $(grep Type: <<<"$header")"
fi
grep -q 'GNU_RELRO' <<<"$segments" || fault "no read-only segment after relocation (no GNU_RELRO)"
stack=$(grep 'GNU_STACK' <<<"$segments" || true)
[ -n "$stack" ] || fault "no GNU_STACK segment: the stack may be executable"
grep -q 'RWE' <<<"$stack" && fault "the stack is executable: $stack"
[ $status -eq 0 ] && echo "$program: $linking, stripped, RELRO, non-executable stack, for $machine"
exit $status
