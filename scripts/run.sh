#!/usr/bin/env bash
# Installs what is missing, builds, and starts VELDRIX. When no real port is
# linked as COM1, a simulated scanner serves COM1 for as long as the program runs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELDRIX_BUILD_DIR:-$top/build}"
VELDRIX_SETUP_FOR="$0" "$top/scripts/setup-debian.sh"
# Only the two programs it starts: the tests and tools wait for scripts/test.sh.
VELDRIX_BUILD_DIR="$build" "$top/scripts/build.sh" veldrix veldrix-scanner-sim

ports="${XDG_CONFIG_HOME:-$HOME/.config}/VELDRIX/ports"
sim_pid=""
link="$ports/COM1"
if [ ! -e "$link" ]; then
    mkdir -p "$ports"
    "$build/tools/scanner_sim/veldrix-scanner-sim" --port 1 --ports-dir "$ports" --baud 9600 &
    sim_pid=$!
    for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
    echo "A simulated scanner serves COM1 at 9600 baud: press OPEN."
fi
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found: the window runs under xvfb-run, on a virtual screen nobody sees."
    echo "Press Ctrl-C to stop it. On a machine without a display, veldrix-cli does the same work."
    xvfb-run -a "$build/src/shell/veldrix"
else
    "$build/src/shell/veldrix"
fi
