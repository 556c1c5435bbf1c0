#!/usr/bin/env bash
# Cross-builds the parts without Qt (channels, link, transfer, the simulator's protocol
# core) and their unit tests for 64-bit Windows with MinGW-w64, and runs the tests
# under Wine. The window, the Qt adapters and the simulator's runner are not built.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_WINDOWS_BUILD_DIR:-$top/build-windows}"
VELDRIX_SETUP_FOR="$0" "$top/scripts/setup-debian.sh" g++-mingw-w64-x86-64-posix wine wine64

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRIX_GUI=OFF -DVELDRIX_CLI=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" ${VELDRIX_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --parallel

mapfile -t programs < <(find "$build/tests" -type f -name '*.exe' | sort)
if [ ${#programs[@]} -eq 0 ]; then
    echo "no test programs built in $build/tests" >&2
    exit 1
fi

# A private Wine folder, made for this run; no Mono or Gecko downloads.
WINEPREFIX="$(mktemp -d)"
logs="$(mktemp -d)"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$logs"
}
trap cleanup EXIT
wineboot --init >/dev/null 2>&1

passed=0
failed=0
for program in "${programs[@]}"; do
    name="$(basename "$program" .exe)"
    # Wine itself may fail under load (its server gone before the program starts): a
    # program that never reached its tests runs once more, with a fresh server. A
    # program whose tests ran has printed googletest's summary and is never run again.
    status=0
    wine "$program" --gtest_brief=1 >"$logs/$name.log" 2>&1 || status=$?
    if [ "$status" -ne 0 ] && ! grep -q '^\[==========\]' "$logs/$name.log"; then
        echo "windows again:  $name (wine failed before its tests: $(head -n 1 "$logs/$name.log"))"
        wineserver -k 2>/dev/null || true
        status=0
        wine "$program" --gtest_brief=1 >"$logs/$name.log" 2>&1 || status=$?
    fi
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        echo "windows ok:     $name ($(grep -o '[0-9]* tests\? from' "$logs/$name.log" | head -n 1 | cut -d' ' -f1) tests)"
    else
        failed=$((failed + 1))
        echo "windows FAILED: $name"
        tail -n 40 "$logs/$name.log"
    fi
done
echo "windows test programs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
