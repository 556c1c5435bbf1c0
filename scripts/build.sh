#!/usr/bin/env bash
# Configures and builds VELDRIX into build/ (or $VELDRIX_BUILD_DIR): every target, or
# only the ones named (scripts/build.sh veldrix veldrix-scanner-sim).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VELDRIX_BUILD_TYPE:-RelWithDebInfo}" \
    ${VELDRIX_CMAKE_ARGS:-} >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" --parallel "${targets[@]}"
