#!/usr/bin/env bash
# Usage: check-imports.sh OBJDUMP PROGRAM.exe
# A standalone program imports system DLLs only: none of the compiler's runtime DLLs may be needed beside it.
set -euo pipefail
objdump=$1 exe=$2
dlls=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "imports: $(echo $dlls)"
[ -n "$dlls" ] || { echo "no imports found in $exe"; exit 1; }
status=0
for dll in $dlls; do
    case "${dll,,}" in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-*.dll | user32.dll | advapi32.dll | ntdll.dll | shell32.dll) ;;
    *) echo "not a system DLL: $dll"; status=1 ;;
    esac
done
exit $status
