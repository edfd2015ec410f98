#!/usr/bin/env bash
# Usage: rpm-root.sh INSTALLER install ROOT PACKAGE.rpm ARCHITECTURE
#        rpm-root.sh INSTALLER erase ROOT
# Installs the package into ROOT, made anew and empty, or removes it again and checks that nothing
# of it is left, with INSTALLER as a user of an RPM distribution runs it:
#   rpm      rpm --install, and rpm --erase;
#   dnf      dnf install ./PACKAGE.rpm with no repositories, and dnf remove;
#   zypper   zypper install --allow-unsigned-rpm ./PACKAGE.rpm, as README says, and zypper remove.
# Each takes the package as one for a system of ARCHITECTURE, the package's own, as that system's
# installer would: rpm with --ignorearch, dnf with --forcearch, zypper with the architecture set
# in its configuration. Where those distributions keep it, rpm's database is in ROOT, as the
# macro file in ROOT.home, the HOME the installer runs with, says; Debian's rpm keeps it in HOME
# otherwise. zypper cannot record a system that holds no package at all, as this root would once
# the package is removed, so its root is given another first, with no files, as every system has
# others. After the erase, ROOT may hold no file but that database and the installer's own
# records, and none of the package's folders: what is left are the empty system folders
# (/usr/bin, ...) made for it here, which a distribution's own filesystem package holds.
# shellcheck source=SCRIPTDIR/../init.sh
source "$(dirname "${BASH_SOURCE[0]}")/../init.sh"
installer=$1 action=$2 root=$3
database=/var/lib/rpm
home=$root.home
export HOME=$home

# The installer's own records, besides rpm's database.
case $installer in
rpm) records=() ;;
dnf) records=(/var/lib/dnf /var/log /var/cache/dnf /etc/dnf) ;;
zypper) records=(/var/lib/zypp /var/log/zypp /var/cache/zypp /etc/zypp /run) ;;
*) fail "no such installer: $installer" ;;
esac

run_installer() {
    local what=$1
    shift
    case $installer in
    rpm) as_root rpm --root "$root" "--$what" "$@" ;;
    dnf)
        as_root dnf --installroot="$root" --releasever=1 --setopt=reposdir=/nonexistent --disablerepo='*' \
            --forcearch="$(cat "$home/architecture")" --assumeyes --quiet "$what" "$@"
        ;;
    zypper)
        ZYPP_CONF=$home/zypp.conf as_root zypper --root "$root" --non-interactive --quiet "$what" "$@"
        ;;
    esac
}

# A package with no files, built in $home.
other_package() {
    cat >"$home/other-package.recipe" <<'RECIPE'
Name: other-package
Version: 1
Release: 1
Summary: Another package of the system
License: MIT
BuildArch: noarch
%description
Another package of the system.
%files
RECIPE
    rpmbuild --quiet -bb --define "_topdir $home/rpmbuild" "$home/other-package.recipe" >/dev/null
    echo "$home"/rpmbuild/RPMS/noarch/other-package-1-1.noarch.rpm
}

installed() {
    as_root rpm --root "$root" --query accident-survey
}

case $action in
install)
    package=$4 architecture=$5
    rm -rf "$root" "$home"
    mkdir -p "$root" "$home"
    echo "%_dbpath $database" >"$home/.rpmmacros"
    echo "$architecture" >"$home/architecture"
    printf '[main]\narch = %s\n' "$architecture" >"$home/zypp.conf"
    case $installer in
    rpm)
        as_root rpm --root "$root" --initdb
        run_installer install --ignorearch "$package"
        ;;
    dnf) run_installer install "$package" ;;
    zypper)
        run_installer install --allow-unsigned-rpm "$(other_package)"
        run_installer install --allow-unsigned-rpm "$package"
        ;;
    esac
    as_root rpm --root "$root" --verify accident-survey || fail "the installed files do not verify"
    [ -x "$root/usr/bin/accident-survey" ] || fail "no program in $root/usr/bin"
    echo "installed with $installer: $(installed)"
    ;;
erase)
    if [ "$installer" = rpm ]; then
        run_installer erase accident-survey
    else
        run_installer remove accident-survey
    fi
    ! installed >/dev/null || fault "still installed"
    kept=("$database" "${records[@]}")
    left=$(cd "$root" && find . -mindepth 1 \( ! -type d -o -name '*accident-survey*' \) | sed 's|^\.||' |
        grep -v -E "^($(printf '%s|' "${kept[@]}" | sed 's/|$//'))(/|$)" || true)
    [ -z "$left" ] || fault "left after the erase:"$'\n'"$left"
    [ $status -eq 0 ] && echo "erased with $installer, and nothing of it is left in $root"
    rm -rf "$root" "$home"
    ;;
*)
    fail "no such action: $action"
    ;;
esac
exit $status
