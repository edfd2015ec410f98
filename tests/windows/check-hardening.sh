#!/usr/bin/env bash
# Usage: check-hardening.sh OBJDUMP PROGRAM.exe FORMAT
# A Windows program of the file format FORMAT (pei-x86-64 or pei-i386) that is loaded at a random
# address (DYNAMIC_BASE, with the relocations of a .reloc section to move it, and for a 64-bit one
# HIGH_ENTROPY_VA, for the whole 64-bit range) and whose data cannot run as code (NX_COMPAT).
set -euo pipefail
objdump=$1 exe=$2 format=$3
status=0
"$objdump" -f "$exe" | grep -q "file format $format\$" ||
    { echo "not a $format program: $("$objdump" -f "$exe" | grep 'file format')"; status=1; }
headers=$("$objdump" -p "$exe")
flags=(DYNAMIC_BASE NX_COMPAT)
[ "$format" = pei-x86-64 ] && flags+=(HIGH_ENTROPY_VA)
for flag in "${flags[@]}"; do
    grep -qw "$flag" <<<"$headers" || { echo "not set: $flag"; status=1; }
done
"$objdump" -h "$exe" | grep -qw '\.reloc' || { echo "no .reloc section: it cannot be moved"; status=1; }
[ $status -eq 0 ] && echo "$exe: $format, ${flags[*]}, with .reloc"
exit $status
