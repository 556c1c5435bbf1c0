#!/usr/bin/env bash
# Builds the benchmark in Release and runs it: the upload and the read-back against the
# simulated scanner, before and after, ending with a markdown table. Options go to
# veldrix-bench (try --help); a full run takes about twenty minutes.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BENCH_BUILD_DIR:-$top/build-bench}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${VELDRIX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target veldrix-bench veldrix-scanner-sim >/dev/null
exec "$build/bench/veldrix-bench" "$@"
