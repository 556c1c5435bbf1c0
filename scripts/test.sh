#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
VELDRIX_SETUP_FOR="$0" "$top/scripts/setup-debian.sh"
VELDRIX_BUILD_DIR="$build" "$top/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
