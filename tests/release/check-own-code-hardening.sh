#!/usr/bin/env bash
# Usage: check-own-code-hardening.sh NM OBJECT...
# What the manual (its SECURITY section) says of the hardening of the program's own code,
# checked in its objects: the stack protector is in effect (the code calls __stack_chk_fail, or
# on i686, where the code is position independent, __stack_chk_fail_local); _FORTIFY_SOURCE
# checks the closing wait's FD_SET and FD_ISSET (__fdelt_chk) and nothing else; and
# _GLIBCXX_ASSERTIONS, which it is compiled with, finds nothing to check (no C++ library check is
# compiled into it).
set -euo pipefail
nm=$1
shift
symbols=$("$nm" "$@")
status=0
grep -Eq ' U __stack_chk_fail(_local)?$' <<<"$symbols" || { echo "no stack protector: __stack_chk_fail is never called"; status=1; }
grep -q ' U __fdelt_chk$' <<<"$symbols" ||
    { echo "_FORTIFY_SOURCE checks no descriptor set: the manual must not say that it does"; status=1; }
if grep -E ' U __[a-z0-9_]+_chk$' <<<"$symbols" | grep -v -e __stack_chk_fail -e __fdelt_chk; then
    echo "calls the fortified functions above: the manual must say that _FORTIFY_SOURCE checks them"
    status=1
fi
if grep -E '__replacement_assert|__glibcxx_assert_fail' <<<"$symbols"; then
    echo "holds C++ library checks: the manual must say that _GLIBCXX_ASSERTIONS is in effect"
    status=1
fi
[ $status -eq 0 ] && echo "stack protector in effect; _FORTIFY_SOURCE checks FD_SET and FD_ISSET alone; _GLIBCXX_ASSERTIONS finds nothing to check"
exit $status
