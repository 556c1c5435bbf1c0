#!/usr/bin/env bash
# The picture in docs/ is what a simulated day, drawn by veldrix-cli activity, makes now.
#   activity_picture_test.sh ACTIVITY_DAY VELDRIX_CLI PICTURE
set -euo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$1" >"$work/day.csv" 2>/dev/null
"$2" activity "$work/day.csv" --svg "$work/activity.svg" >/dev/null 2>&1
if ! cmp -s "$work/activity.svg" "$3"; then
    echo "FAILED: $3 is not the picture a simulated day makes now: run scripts/activity-picture.sh"
    exit 1
fi
echo "ok: $3 is the simulated day's picture"
