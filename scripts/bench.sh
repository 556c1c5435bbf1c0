#!/usr/bin/env bash
# Builds the benchmark in Release and runs it: the upload and the read-back against the
# simulated scanner, headless and through the real window, before and after, then the
# window under a flood, veldrix-cli's read and writes beside Hamlib's rigmem and rigctl,
# and the huge lists; ends with markdown tables. Options go to veldrix-bench (try
# --help); a full run takes about two and a half hours, some three and a half with
# --replies both. Without a display, the whole run goes under xvfb-run, so that the
# window cases draw on a real X server.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BENCH_BUILD_DIR:-$top/build-bench}"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${VELDRIX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target veldrix-bench veldrix-scanner-sim veldrix-cli >/dev/null
runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
if [[ -z "${DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/veldrix-bench" "$@"
    exit
fi
"$build/bench/veldrix-bench" "$@"
