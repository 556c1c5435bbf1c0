#!/usr/bin/env bash
# Wrong arguments are said on standard error with status 2, on a terminal without
# any display, before the window would need one.
#   wrong_arguments_test.sh VELDRIX_DESK
set -euo pipefail
desk="$1"
failed=0
for row in "--port 33" "--baud 4800" "--port 1 --device /dev/null" "--yes"; do
    status=0
    # shellcheck disable=SC2086 # the row is a list of arguments
    err="$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$desk" $row 2>&1 >/dev/null)" ||
        status=$?
    if [ "$status" != 2 ] || [[ "$err" != "veldrix-desk: "* ]]; then
        echo "FAIL: veldrix-desk $row: exit $status, said '$err'"
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "ok: each wrong argument said, exit 2, no display needed"
exit "$failed"
