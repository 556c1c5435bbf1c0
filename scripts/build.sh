#!/usr/bin/env bash
# Configures and builds VELDRIX into build/ (or $VELDRIX_BUILD_DIR).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VELDRIX_BUILD_TYPE:-RelWithDebInfo}" \
    ${VELDRIX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel
