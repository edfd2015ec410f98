#!/usr/bin/env bash
# Usage: check-default-codesets.sh SOURCE_DIR WORK_DIR
# The table of src/default_codesets.h against what scripts/write-default-codesets makes of this
# system's list of supported locales and locale aliases; skipped (77) where they are not
# installed (on Debian they come with the locales package).
set -euo pipefail
supported=/usr/share/i18n/SUPPORTED
aliases=/usr/share/locale/locale.alias
for list in "$supported" "$aliases"; do
    if [ ! -r "$list" ]; then
        echo "$list is missing (on Debian: apt-get install locales)"
        exit 77
    fi
done
"$1/scripts/write-default-codesets" "$supported" "$aliases" "$2/default_codesets.h"
diff -u "$1/src/default_codesets.h" "$2/default_codesets.h" ||
    { echo "src/default_codesets.h is not what this system's lists make: run scripts/write-default-codesets"; exit 1; }
