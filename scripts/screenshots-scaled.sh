#!/usr/bin/env bash
# Draws the window headless at 100 %, 150 % and 200 % display scaling, to check by
# eye that every caption stays readable and every control inside the window:
#   scripts/screenshots-scaled.sh [OUT_DIR]      (default /tmp/veldrix-shots)
# The pictures stay out of the repository; only docs/window.png is kept there.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
out="${1:-/tmp/veldrix-shots}"
out="$(realpath -m "$out")"
case "$out/" in
"$top"/*) echo "keep the screenshots out of the repository: $out" >&2; exit 2 ;;
esac
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
    export XDG_RUNTIME_DIR
fi
mkdir -p "$out"
cmake --build "$build" --target veldrix-screenshot >/dev/null
for scale in 1 1.5 2; do
    name="$out/window-$(echo "$scale" | awk '{ printf "%d", $1 * 100 }').png"
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$scale" \
        "$build/tools/screenshot/veldrix-screenshot" "$name"
    echo "$name: $(file -b "$name" | cut -d, -f2 | tr -d ' ')"
done
