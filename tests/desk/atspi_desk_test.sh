#!/usr/bin/env bash
# Starts the real VELDRIX Desk with a list on a virtual X server with a D-Bus session,
# and reads its grid and controls over AT-SPI, the accessibility bus that Linux screen
# readers use.
#   atspi_desk_test.sh VELDRIX_DESK PROBE_SCRIPT
# Exits 77 (skipped) when the tools for it are not installed.
set -euo pipefail
python=/usr/bin/python3 # Debian's, which has the GObject bindings

# Inside the X and D-Bus session: the Desk in the background, the probe in front.
if [ "${1:-}" = --inside ]; then
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$2" "$4" </dev/null &
    desk=$!
    rc=0
    "$python" "$3" "VELDRIX Desk" || rc=$?
    kill "$desk" 2>/dev/null || true
    wait "$desk" 2>/dev/null || true
    exit "$rc"
fi

program="$1"
probe="$2"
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
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
list="$work/my lists/vhf.txt"
mkdir -p "$(dirname "$list")"
printf '146.5250\r\n155.0063\r\n' >"$list"

timeout 100 xvfb-run -a dbus-run-session -- "$0" --inside "$program" "$probe" "$list" \
    2> >(grep -v '^dbus-daemon\[' >&2) # its notices (fd limits, activation) are noise here
