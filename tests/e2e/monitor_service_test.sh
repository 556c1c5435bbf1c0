#!/usr/bin/env bash
# The README's monitor service: its script and the unit's ExecStart, taken from the
# README, run as systemd runs them (nothing in the environment but HOME and the PATH
# the unit sets) against the simulator, with veldrix-cli installed in ~/.local/bin as
# `cmake --install --prefix ~/.local` puts it there, and the day made to end a few
# seconds after it starts.
#   monitor_service_test.sh README SIMULATOR VELDRIX_CLI
set -euo pipefail
readme="$1"
sim="$2"
cli="$3"
work="$(mktemp -d)"
sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
home="$work/home"
mkdir -p "$home/.config/VELDRIX/ports" "$home/bin" "$home/.local/bin"
fail() { echo "FAILED: $*"; exit 1; }

# The script as the README shows it: the indented block from its #! line.
awk '/^    #!\/bin\/sh$/ {on = 1} on && !/^    / {exit} on {print}' "$readme" |
    sed 's/^    //' >"$home/bin/scanner-monitor"
grep -q 'exec veldrix-cli monitor' "$home/bin/scanner-monitor" || fail "no script in $readme"
chmod +x "$home/bin/scanner-monitor"
exec_start="$(sed -n 's/^    ExecStart=//p' "$readme")"
[ "$exec_start" = "%h/bin/scanner-monitor" ] || fail "the unit's ExecStart is '$exec_start'"

# veldrix-cli where a ~/.local install puts it, and a day that ends four seconds from now.
ln -s "$cli" "$home/.local/bin/veldrix-cli"
cat >"$home/.local/bin/date" <<'FAKE'
#!/bin/sh
if [ "${1:-}" = "-d" ] && [ "${2:-}" = "tomorrow 00:00" ]; then
    echo $(( $(/bin/date +%s) + 4 ))
    exit 0
fi
exec /bin/date "$@"
FAKE
chmod +x "$home/.local/bin/date"
# The PATH the unit sets, %h as systemd expands it.
unit_path="$(sed -n 's/^    Environment=PATH=//p' "$readme")"
[ -n "$unit_path" ] || fail "the unit sets no PATH: a veldrix-cli in ~/.local/bin is not found"
run() { env -i HOME="$home" PATH="${unit_path//%h/$home}" "$@"; }

# The window was left at port 3 and 19200 baud; a scanner there, scanning, with
# channel 2 on the air the whole time.
printf '[Setup]\nPort=3\nBd=0\n' >"$home/.config/VELDRIX/VELDRIX.conf"
printf 'C001 F01465200 TF DF LF AF RF N000\nC002 F01544300 TF DF LF AF RF N000\nTA C 002 FIRE\n' \
    >"$work/memory.txt"
printf '2 150 0 600\n' >"$work/activity.txt"
"$sim" --port 3 --ports-dir "$home/.config/VELDRIX/ports" --baud 19200 --delay-ms 2 \
    --memory "$work/memory.txt" --activity "$work/activity.txt" >"$work/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do grep -q serving "$work/sim.out" && break; sleep 0.1; done
grep -q serving "$work/sim.out" || fail "the simulator did not start"

mkdir -p "$home/scanner"
run veldrix-cli read --port 3 --format csv --names -o "$home/scanner/channels.csv" 2>/dev/null ||
    fail "the channel table was not read"
run veldrix-cli send --port 3 KEY00 >/dev/null || fail "SCAN was not taken"

log="$home/scanner/$(date +%F).csv"
for start in first again; do
    if ! run "${exec_start/\%h/$home}" 2>"$work/$start.err"; then
        cat "$work/$start.err"
        fail "the $start start of the service failed"
    fi
    grep -q 'veldrix-cli: watched for' "$work/$start.err" || fail "no summary: $(cat "$work/$start.err")"
done
[ -f "$log" ] || fail "no log at $log"
[ "$(grep -c '^start,end,seconds,channel,frequency,tag,level' "$log")" = 1 ] ||
    fail "the log does not start with one header: $(cat "$log")"
[ "$(grep -c ',2,154.4300,FIRE,150' "$log")" = 2 ] ||
    fail "each start does not end with channel 2's transmission as a record: $(cat "$log")"
echo "ok: the README's service wrote $log across two starts"
