#!/usr/bin/env bash
# Draws the window headless into docs/window.png (or the given file); with --desk,
# VELDRIX Desk into docs/desk.png (or the given file); with --face, VELDRIX Desk
# watching the simulated scanner into docs/desk-face.png (or the given file); with
# --compare, VELDRIX Desk compared with the simulated scanner into docs/desk-compare.png.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
tool=veldrix-screenshot
picture=window.png
face=()
if [ "${1:-}" = --desk ]; then
    tool=veldrix-desk-screenshot
    picture=desk.png
    shift
elif [ "${1:-}" = --face ]; then
    tool=veldrix-desk-screenshot
    picture=desk-face.png
    face=(--face "$build/tools/scanner_sim/veldrix-scanner-sim")
    shift
elif [ "${1:-}" = --compare ]; then
    tool=veldrix-desk-screenshot
    picture=desk-compare.png
    face=(--compare "$build/tools/scanner_sim/veldrix-scanner-sim")
    shift
fi
out="${1:-$top/docs/$picture}"
mkdir -p "$(dirname "$out")"
cmake --build "$build" --target "$tool" >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/screenshot/$tool" "${face[@]}" "$out"
echo "$out"
