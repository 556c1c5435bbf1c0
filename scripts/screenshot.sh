#!/usr/bin/env bash
# Draws the window headless into docs/window.png (or the given file); with --desk,
# VELDRIX Desk into docs/desk.png (or the given file).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
tool=veldrix-screenshot
picture=window.png
if [ "${1:-}" = --desk ]; then
    tool=veldrix-desk-screenshot
    picture=desk.png
    shift
fi
out="${1:-$top/docs/$picture}"
mkdir -p "$(dirname "$out")"
cmake --build "$build" --target "$tool" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/screenshot/$tool" "$out"
echo "$out"
