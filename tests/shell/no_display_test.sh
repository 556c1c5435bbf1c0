#!/usr/bin/env bash
# A window of VELDRIX (veldrix, veldrix-desk) with no display: one line that says so
# and names veldrix-cli, exit 1, instead of Qt's words and an abort; with a display
# named that cannot be opened, the same.
#   no_display_test.sh PROGRAM
set -euo pipefail
veldrix="$1"
program="$(basename "$veldrix")"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failed=0
check() { # check NAME ENV...
    local name="$1" status=0
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" XDG_RUNTIME_DIR="$out" \
        timeout 20 "$veldrix" >"$out/stdout" 2>"$out/stderr" </dev/null || status=$?
    if [ "$status" != 1 ] || [ "$(wc -l <"$out/stderr")" != 1 ] || [ -s "$out/stdout" ] ||
        ! grep -q "^$program: .*display.*veldrix-cli" "$out/stderr"; then
        echo "FAIL: $name: exit $status"
        sed 's/^/  stderr: /' "$out/stderr"
        failed=1
    fi
}
check "no display named"
check "a display nobody serves" DISPLAY=:98765
[ "$failed" = 0 ] && echo "ok: $program without a display, one line naming veldrix-cli, exit 1"
exit "$failed"
