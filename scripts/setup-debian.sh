#!/usr/bin/env bash
# Installs the Debian 12 packages VELDRIX needs to build, test and run; skips
# what is already there. Uses sudo when not run as root.
#   scripts/setup-debian.sh [EXTRA_PACKAGE...]
# Extra packages may also come in $VELDRIX_EXTRA_PACKAGES. $VELDRIX_SETUP_FOR names
# the command to run again once a root user has installed them (for the hint below).
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-serialport-dev libqt6serialport6
    libgtest-dev libgmock-dev
    xvfb xauth fonts-dejavu-core
    dbus at-spi2-core gir1.2-atspi-2.0 python3-gi
    libhamlib-utils
    ser2net
    libreoffice-calc-nogui
    file dpkg-dev
)
extra=("$@")
if [ "${VELDRIX_EXTRA_PACKAGES:-}" != "" ]; then
    # shellcheck disable=SC2206
    extra+=(${VELDRIX_EXTRA_PACKAGES})
fi
packages+=("${extra[@]}")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# A user who may not use sudo gets the one command that helps, not sudo's error.
need_root() {
    local self="$0" cmd
    [ "$(cd "$(dirname "$0")/.." && pwd)" = "$(pwd)" ] && self="scripts/$(basename "$0")"
    cmd="$(printf '%q ' "$self" "${extra[@]}")"
    cmd="${cmd% }"
    [[ "$cmd" == *" "* ]] && cmd="'$cmd'"
    echo "Missing packages: ${missing[*]}" >&2
    echo "Installing them needs root$1: run  su -c $cmd  (it asks for root's password)," \
        "then run ${VELDRIX_SETUP_FOR:-this command} again." >&2
    exit 1
}
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || need_root ", and sudo is not installed"
    # Asks for the password once, as apt-get would; a user sudo refuses gets the hint.
    sudo true || need_root ", and sudo refused"
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
# ser2net's package starts its service at once, serving the machine's first serial ports
# to every local user on localhost (ser2net runs as root, outside the dialout group's
# reach). The tests start a ser2net of their own: a service this script brought in is
# stopped and not started at boot; one that was there before is left as it was.
if [[ " ${missing[*]} " == *" ser2net "* ]] && [ -d /run/systemd/system ]; then
    $sudo systemctl disable --now ser2net.service >/dev/null 2>&1 || true
fi
