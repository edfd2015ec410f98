#!/usr/bin/env bash
# Usage: check-own-code-hardening.sh NM OBJECT...
# What README says of the hardening of the program's own code, checked in its objects: the stack
# protector is in effect (the code calls __stack_chk_fail, or on i686, where the code is position
# independent, __stack_chk_fail_local), while _FORTIFY_SOURCE and
# _GLIBCXX_ASSERTIONS, which it is compiled with, find nothing to check (the code calls no
# fortified C library function, and no C++ library check is compiled into it).
set -euo pipefail
nm=$1
shift
symbols=$("$nm" "$@")
status=0
grep -Eq ' U __stack_chk_fail(_local)?$' <<<"$symbols" || { echo "no stack protector: __stack_chk_fail is never called"; status=1; }
if grep -E ' U __[a-z0-9_]+_chk$' <<<"$symbols" | grep -v __stack_chk_fail; then
    echo "calls the fortified functions above: README must say that _FORTIFY_SOURCE is in effect"
    status=1
fi
if grep -E '__replacement_assert|__glibcxx_assert_fail' <<<"$symbols"; then
    echo "holds C++ library checks: README must say that _GLIBCXX_ASSERTIONS is in effect"
    status=1
fi
[ $status -eq 0 ] && echo "stack protector in effect; _FORTIFY_SOURCE and _GLIBCXX_ASSERTIONS find nothing to check"
exit $status
