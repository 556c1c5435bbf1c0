#!/usr/bin/env bash
# Runs every test program under valgrind memcheck: no errors, no definite leaks.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
VELDRIX_SETUP_FOR="$0" "$top/scripts/setup-debian.sh" valgrind
VELDRIX_BUILD_DIR="$build" "$top/scripts/build.sh"

export QT_QPA_PLATFORM=offscreen
# The tests then load their huge lists at a few megabytes instead of a gigabyte.
export VELDRIX_MEMCHECK=1
# Qt's regular expressions compiled to machine code (the file dialog's filters) read
# past their data on purpose, which valgrind reports now and then; interpreted they
# do the same work in code it can follow.
export QT_ENABLE_REGEXP_JIT=0
runtime="$(mktemp -d)"
logs="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"

# The end-to-end programs are left out: their peer, the simulated scanner, answers in
# real time, and under valgrind the window no longer hears it within the deadlines.
# Their code paths run here in the other programs, and under ASan in the CI run.
mapfile -t programs < <(find "$build/tests" -type f -executable -name '*_test*' ! -name '*.cmake' \
    ! -name '*e2e_tests' | sort)
failed=0
pids=()
names=()
run_one() {
    local program="$1" log="$2"
    valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
        --show-leak-kinds=definite --suppressions="$top/.ci/valgrind.supp" \
        --log-file="$log" "$program" --gtest_brief=1 >"$log.out" 2>&1
}
jobs_max="$(nproc)"
for program in "${programs[@]}"; do
    name="$(basename "$program")"
    run_one "$program" "$logs/$name.log" &
    pids+=($!)
    names+=("$name")
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 0.2; done
done
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "memcheck ok:     ${names[$i]}"
    else
        echo "memcheck FAILED: ${names[$i]}"
        cat "$logs/${names[$i]}.log" "$logs/${names[$i]}.log.out" | tail -60
        failed=1
    fi
done
rm -rf "$logs"
exit "$failed"
