#!/usr/bin/env bash
# Draws the window headless into docs/window.png (or the given file).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
out="${1:-$top/docs/window.png}"
mkdir -p "$(dirname "$out")"
cmake --build "$build" --target veldrix-screenshot >/dev/null
QT_QPA_PLATFORM=offscreen "$build/tools/screenshot/veldrix-screenshot" "$out"
echo "$out"
