#!/usr/bin/env bash
# Usage: rpm-root.sh install ROOT PACKAGE.rpm   installs the package into ROOT, made anew and empty
#        rpm-root.sh erase ROOT                 removes it again, and checks that nothing of it is left
# With rpm --root, as a user of an RPM distribution installs it, and with rpm's database where
# those distributions keep it, in ROOT; a package of another CPU than this machine's is installed
# as it is (--ignorearch). After the erase, ROOT may hold no file but that database's, and none
# of the package's folders: what is left are the empty system folders (/usr/bin, ...) that rpm
# made for it here, which a distribution's own filesystem package holds.
source "$(dirname "${BASH_SOURCE[0]}")/../init.sh"
action=$1 root=$2
database=/var/lib/rpm
in_root() {
    as_root rpm --root "$root" --dbpath "$database" "$@"
}

case $action in
install)
    package=$3
    rm -rf "$root"
    mkdir -p "$root"
    in_root --initdb
    in_root --install --ignorearch "$package"
    in_root --verify accident-survey || fail "the installed files do not verify"
    [ -x "$root/usr/bin/accident-survey" ] || fail "no program in $root/usr/bin"
    echo "installed: $(in_root --query accident-survey)"
    ;;
erase)
    in_root --erase accident-survey
    ! in_root --query accident-survey >/dev/null || fault "still installed"
    left=$(cd "$root" && find . -mindepth 1 \( ! -type d -o -name '*accident-survey*' \) ! -path ".$database/*")
    [ -z "$left" ] || fault "left after the erase:"$'\n'"$left"
    [ $status -eq 0 ] && echo "erased, and nothing of it is left in $root"
    rm -rf "$root"
    ;;
*)
    fail "no such action: $action"
    ;;
esac
exit $status
