#!/usr/bin/env bash
# The desktop entry, the AppStream metadata and the icons carry one id and one name,
# so that menus and software centres show the same program with its icon.
#   names_agree_test.sh PACKAGING_DIR APP_ID
set -euo pipefail
dir="$1"
id="$2"
desktop="$dir/$id.desktop"
metainfo="$dir/$id.metainfo.xml"
failed=0
check() { # what, found, expected
    if [ "$2" = "$3" ]; then
        echo "ok: $1 is '$2'"
    else
        echo "FAILED: $1 is '$2', expected '$3'"
        failed=1
    fi
}
for f in "$desktop" "$metainfo"; do
    [ -f "$f" ] || { echo "FAILED: no $f"; exit 1; }
done
# One value of each: a second <name> (a translation, say) must not hide a mismatch.
tag() { sed -n "s|^ *<$1[^>]*>\\([^<]*\\)</$1>.*|\\1|p" "$metainfo" | head -n 1; }
key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
check "the metainfo's id" "$(tag id)" "$id"
check "the metainfo's launchable" "$(tag launchable)" "$id.desktop"
check "the metainfo's icon" "$(tag icon)" "$id"
check "the desktop entry's icon" "$(key Icon)" "$id"
check "the desktop entry's name" "$(key Name)" "$(tag name)"
check "the desktop entry's command" "$(key Exec)" "$(sed -n 's|.*<binary>\(.*\)</binary>.*|\1|p' "$metainfo" | head -n 1)"
exit "$failed"
