#!/usr/bin/env bash
# Usage: windows-installer.sh install PREFIX PACKAGE.msi VIEW UNPACKED_ARCHIVE CONTENTS ICON
#        windows-installer.sh remove PREFIX PACKAGE.msi VIEW
#        windows-installer.sh upgrade PREFIX PACKAGE.msi VIEW SOURCE_DIR STAGED PLATFORM PUBLISHER ICON
# In a Wine prefix made anew for it, installs the Windows Installer package as a deployment tool
# does (msiexec /i, quietly) and checks: the files that packaging/contents (CONTENTS) puts in a
# Windows Installer package in the program's folder under the program files
# folder of the registry view VIEW (64 for a 64-bit package, 32 for a 32-bit one under WoW64),
# the same as the archive's (unpacked in UNPACKED_ARCHIVE); that folder on the system PATH; the
# package among the installed programs with its name, version and publisher, and with ICON (the
# project's .ico) as its icon; one shortcut in the Start menu. remove takes it off again (msiexec
# /x), checks that none of it is left, the shortcut and the icon among it, and stops the prefix's
# Wine server.
# upgrade makes, with the writer of the project in SOURCE_DIR, a package of version 0.9 of the
# release build's staged files (STAGED) for PLATFORM, with the icon ICON, installs it in a new
# prefix, then PACKAGE, and checks that PACKAGE took the older one's place: one installed program,
# of PACKAGE's version, once on PATH, and one shortcut.
# shellcheck source=SCRIPTDIR/../init.sh
source "$(dirname "${BASH_SOURCE[0]}")/../init.sh"
action=$1 prefix=$2 package=$3 view=$4
in_wine=$tests_dir/windows/in-wine.sh
if [ "$view" = 64 ]; then
    folder=$prefix/drive_c/"Program Files"/accident-survey
    windows_folder='C:\Program Files\accident-survey'
else
    folder=$prefix/drive_c/"Program Files (x86)"/accident-survey
    windows_folder='C:\Program Files (x86)\accident-survey'
fi
windows_package=Z:$(realpath "$package" | tr / '\\')

# The registry's values under a key, as "name type data" lines.
registry() {
    "$in_wine" "$prefix" reg query "$@" "/reg:$view" 2>/dev/null | tr -d '\r' | sed -n 's/^    //p'
}
system_path() {
    registry 'HKLM\System\CurrentControlSet\Control\Session Manager\Environment' /v PATH | sed 's/^PATH *REG_[A-Z_]* *//'
}
on_path() {
    tr ';' '\n' <<<"$(system_path)" | sed 's/\\$//' | grep -qixF "$windows_folder"
}
installed_programs() {
    "$in_wine" "$prefix" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s "/reg:$view" 2>/dev/null |
        tr -d '\r'
}
# The Start menu's shortcuts: all users', where a package for the whole machine puts them, and the
# user's own, where Wine puts them.
shortcuts() {
    find "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
        "$prefix"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs -name '*.lnk' 2>/dev/null || true
}
# Where Windows Installer put the icon that the installed programs show with the package.
product_icon() {
    "$in_wine" "$prefix" reg query 'HKLM\Software\Classes\Installer\Products' /s "/reg:$view" 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *ProductIcon *REG_SZ *//p'
}
unix_path() {
    sed 's|^[Cc]:\\|\\|' <<<"$1" | tr '\\' / | sed "s|^|$prefix/drive_c|"
}
installed_versions() {
    installed_programs | grep -A30 'DisplayName *REG_SZ *accident-survey$' | sed -n 's/^ *DisplayVersion *REG_SZ *//p'
}
# Installed programs show the product's version, which the tables test checks.
version=$(msiinfo export "$package" Property | tr -d '\r' | sed -n 's/^ProductVersion\t//p')

case $action in
install)
    archive=$5
    icon=$7
    mapfile -t files < <(python3 "$tests_dir/../packaging/writers/contents.py" --contents "$6" --kind windows-installer)
    set -- "${files[@]}"
    "$in_wine" "$prefix" --create
    "$in_wine" "$prefix" msiexec /i "$windows_package" /qn || fail "msiexec /i failed"
    for file in "$@"; do
        [ -f "$folder/$file" ] || { fault "not installed: $folder/$file"; continue; }
        from_archive=$(find "$archive" -name "$file")
        cmp "$folder/$file" "$from_archive" || fault "$file is not the archive's"
    done
    on_path || fault "$windows_folder is not on the system PATH: $(system_path)"
    entry=$(installed_programs | grep -B1 -A30 'DisplayName *REG_SZ *accident-survey$' || true)
    for value in "DisplayName *REG_SZ *accident-survey" "DisplayVersion *REG_SZ *$version" \
        "Publisher *REG_SZ *accident-survey developers"; do
        grep -q "^ *$value\$" <<<"$entry" || fault "installed programs have no $value"
    done
    [ "$(shortcuts | wc -l)" = 1 ] || fault "the Start menu holds not one shortcut: $(shortcuts)"
    product_icon=$(product_icon)
    [ -n "$product_icon" ] || fault "no icon among the installed programs"
    [ -z "$product_icon" ] || cmp "$(unix_path "$product_icon")" "$icon" || fault "the installed programs' icon $product_icon is not $icon"
    [ $status -eq 0 ] && echo "installed: $* in $windows_folder, on PATH, among the installed programs with its icon, in the Start menu: $(shortcuts)"
    ;;
remove)
    product_icon=$(product_icon)
    [ -n "$product_icon" ] || fault "no icon among the installed programs before the removal"
    icon_file=$(unix_path "$product_icon")
    "$in_wine" "$prefix" msiexec /x "$windows_package" /qn || fault "msiexec /x failed"
    [ -z "$(shortcuts)" ] || fault "left in the Start menu: $(shortcuts)"
    [ ! -e "$icon_file" ] && [ ! -e "$(dirname "$icon_file")" ] || fault "left after removal: the icon $icon_file"
    [ ! -e "$folder" ] || fault "left after removal: $(find "$folder")"
    ! on_path || fault "$windows_folder is still on the system PATH: $(system_path)"
    ! installed_programs | grep -q 'accident-survey' || fault "still among the installed programs"
    "$in_wine" "$prefix" --stop
    [ $status -eq 0 ] && echo "removed: no file, no PATH entry, no installed program, no shortcut and no icon left"
    ;;
upgrade)
    source_dir=$5 staged=$6 platform=$7 publisher=$8 icon=$9
    make_work_dir
    python3 "$source_dir/packaging/writers/windows_installer.py" --contents "$source_dir/packaging/contents" \
        --staged "$staged" --source "$source_dir/packaging/accident-survey.wxs.in" --package "$work/older.msi" \
        --work-dir "$work/older" --epoch 0 --name accident-survey --version 0.9 --product-version 0.9 \
        --platform "$platform" --manufacturer "$publisher" --title "Accident Survey 0.9" --summary "An older version" \
        --icon "$icon"
    "$in_wine" "$prefix" --create
    "$in_wine" "$prefix" msiexec /i "Z:$(tr / '\\' <<<"$work/older.msi")" /qn || fail "msiexec /i of version 0.9 failed"
    [ "$(installed_versions)" = 0.9 ] || fail "version 0.9 is not installed: $(installed_versions)"
    "$in_wine" "$prefix" msiexec /i "$windows_package" /qn || fail "msiexec /i failed"
    [ "$(installed_versions)" = "$version" ] || fault "installed after the upgrade: $(installed_versions | paste -sd ' ')"
    [ "$(tr ';' '\n' <<<"$(system_path)" | sed 's/\\$//' | grep -cixF "$windows_folder")" = 1 ] ||
        fault "PATH after the upgrade: $(system_path)"
    [ -f "$folder/accident-survey.exe" ] || fault "no program after the upgrade"
    [ "$(shortcuts | wc -l)" = 1 ] || fault "the Start menu after the upgrade: $(shortcuts)"
    "$in_wine" "$prefix" --stop
    rm -rf "$prefix"
    [ $status -eq 0 ] && echo "version $version took the place of version 0.9"
    ;;
*)
    fail "no such action: $action"
    ;;
esac
exit $status
