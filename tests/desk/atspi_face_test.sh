#!/usr/bin/env bash
# Starts the simulated scanner with a transmission on the air and the real VELDRIX Desk
# connected to it, on a virtual X server with a D-Bus session, and reads the scanner's
# face over AT-SPI as a screen reader does: the display in words as it follows the
# scanner, the keypad's keys pressed through their actions.
#   atspi_face_test.sh VELDRIX_DESK SIMULATOR PROBE_SCRIPT
# Exits 77 (skipped) when the tools for it are not installed.
set -euo pipefail
python=/usr/bin/python3 # Debian's, which has the GObject bindings

if [ "${1:-}" = --inside ]; then
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" --port 4 --baud 9600 </dev/null &
    desk=$!
    rc=0
    "$python" "$3" "VELDRIX Desk" || rc=$?
    kill "$desk" 2>/dev/null || true
    wait "$desk" 2>/dev/null || true
    exit "$rc"
fi

program="$1"
simulator="$2"
probe="$3"
for tool in xvfb-run dbus-run-session /usr/libexec/at-spi-bus-launcher "$python"; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed (scripts/setup-debian.sh installs it)"
        exit 77
    fi
done
if ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
    echo "skipped: no AT-SPI bindings for python3 (gir1.2-atspi-2.0, python3-gi)"
    exit 77
fi

work="$(mktemp -d)"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'C002 F01544300 TF DF LF AF RF N000\nTA C 002 FIRE\nC005 F04600250 TF DF LF AF RF N000\n' \
    >"$work/memory.txt"
# Channel 2 comes on the air a while after the scan starts, and stays.
printf '2 200 12 90\n' >"$work/activity.txt"
"$simulator" --port 4 --memory "$work/memory.txt" --activity "$work/activity.txt" \
    >"$work/sim.out" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
    [ -L "$XDG_CONFIG_HOME/VELDRIX/ports/COM4" ] && break
    sleep 0.1
done

timeout 110 xvfb-run -a dbus-run-session -- "$0" --inside "$program" "$probe" \
    2> >(grep -v '^dbus-daemon\[' >&2) # its notices (fd limits, activation) are noise here
