#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh [seconds-per-target]   (default 10)
# Each target works on a copy of its seed corpus, so the repository is not touched.
# Fails when a target finds a crash, a hang or a broken property; the input that did
# it is kept in <build>/fuzz-artifacts/<target>/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
build="${VELDRIX_FUZZ_BUILD_DIR:-$top/build-fuzz}"
targets=(fuzz_leading_number fuzz_loader fuzz_channel_list fuzz_backup fuzz_replies fuzz_scanner_core
    fuzz_monitor_log fuzz_display fuzz_network)

case "$seconds" in
'' | *[!0-9]* | 0)
    echo "usage: $0 [seconds-per-target]" >&2
    exit 2
    ;;
esac

VELDRIX_SETUP_FOR="$0" "$top/scripts/setup-debian.sh" clang libclang-rt-14-dev

CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELDRIX_FUZZ=ON -DVELDRIX_GUI=OFF -DVELDRIX_CLI=OFF -DVELDRIX_TESTS=OFF >/dev/null
cmake --build "$build" --target veldrix_fuzzers --parallel

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"

# A file of the loader may hold 2000 lines or one huge line.
max_len() {
    case "$1" in
    fuzz_loader | fuzz_channel_list | fuzz_backup) echo 32768 ;;
    *) echo 4096 ;;
    esac
}

# The value after "name:" in the final stats or the last status line.
stat() {
    sed -n "s/^stat::$1:[[:space:]]*//p" "$2" | tail -n 1
}

failed=0
summary=()
for target in "${targets[@]}"; do
    corpus="$work/$target"
    rm -rf "${artifacts:?}/$target"
    mkdir -p "$corpus" "$artifacts/$target"
    cp "$top/tests/fuzz/corpus/$target/"* "$corpus/"
    log="$work/$target.log"
    status=0
    "$build/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 \
        -timeout=10 -max_len="$(max_len "$target")" -print_final_stats=1 \
        -artifact_prefix="$artifacts/$target/" >"$log" 2>&1 || status=$?
    runs="$(stat number_of_executed_units "$log")"
    speed="$(stat average_exec_per_sec "$log")"
    cov="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)"
    if [ "$status" -eq 0 ]; then
        result="ok"
    else
        failed=1
        result="FAILED (exit $status, input kept in $artifacts/$target/)"
        echo "== $target failed; the end of its log:"
        if ! grep -E 'property violated|ERROR|SUMMARY|runtime error|Test unit written' "$log"; then
            tail -n 40 "$log"
        fi
    fi
    summary+=("$(printf '%-20s runs %-10s exec/s %-8s cov %-6s %s' "$target" "${runs:-?}" \
        "${speed:-?}" "${cov:-?}" "$result")")
done

for line in "${summary[@]}"; do
    echo "$line"
done
exit "$failed"
