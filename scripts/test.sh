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
# Most of the time the tests wait on the simulated scanner's line, which runs in real
# time: on a machine of few cores, eight at once still leave the cores idle most of it.
cores="$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$((cores > 8 ? cores : 8))" "$@"
