#!/usr/bin/env bash
# Remakes docs/activity.svg, the picture in the README's "Watching the scanner": a
# simulated day (veldrix-activity-day, after scripts/build.sh) drawn by veldrix-cli
# activity. A test checks that the picture is still what these make.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
day="$(mktemp)"
trap 'rm -f "$day"' EXIT
"$build/tools/activity_day/veldrix-activity-day" >"$day"
"$build/src/cli/veldrix-cli" activity "$day" --svg "$top/docs/activity.svg" >/dev/null
