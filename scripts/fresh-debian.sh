#!/usr/bin/env bash
# Tries the README's commands on fresh Debian 12 systems, the way a newcomer would:
# a root made with debootstrap (no git, no sudo), the source unpacked from a tarball,
# once as root, once as a user who may use sudo and once as a user who may not.
#   scripts/fresh-debian.sh [WORK_DIR]      (default /var/tmp/veldrix-fresh)
# Needs root, debootstrap and about 6 GB in WORK_DIR; takes a while (three installs,
# builds and test runs). Not part of CI. Each system's full output is kept in
# WORK_DIR/<case>.log; the base system is kept as WORK_DIR/base.tar for the next run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
work="$(realpath -m "${1:-/var/tmp/veldrix-fresh}")"
cases=(root sudo-user plain-user)

if [ "$(id -u)" -ne 0 ]; then
    echo "$0 makes chroots and must run as root" >&2
    exit 2
fi
command -v debootstrap >/dev/null || {
    echo "needs debootstrap (apt-get install debootstrap)" >&2
    exit 2
}
case "$work/" in
"$top"/*) echo "keep the work folder out of the source tree: $work" >&2; exit 2 ;;
esac
mkdir -p "$work"

# The base system, made once: what debootstrap installs and nothing more.
if [ ! -f "$work/base.tar" ]; then
    rm -rf "$work/base"
    echo "== debootstrap bookworm into $work/base"
    debootstrap --variant=minbase bookworm "$work/base" http://deb.debian.org/debian \
        >"$work/debootstrap.log" 2>&1 || {
        tail -n 20 "$work/debootstrap.log"
        exit 1
    }
    tar -C "$work/base" -cf "$work/base.tar.partial" .
    mv "$work/base.tar.partial" "$work/base.tar"
    rm -rf "$work/base"
fi

# The source as a user gets it without git: a tarball of the repository.
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$top" archive --format=tar.gz --prefix=veldrix/ -o "$work/veldrix.tar.gz" HEAD
else
    tar -C "$top/.." -czf "$work/veldrix.tar.gz" --exclude='./veldrix/build*' \
        --transform "s|^$(basename "$top")|veldrix|" "$(basename "$top")"
fi
# Downloads are shared between the systems, as a local mirror would be.
mkdir -p "$work/apt-archives/partial"

# The steps each case runs inside its system, as the README gives them. $1 is how
# this user becomes root: "" (is root), "sudo", or "su" (may not use sudo).
cat >"$work/steps.sh" <<'STEPS'
set -uo pipefail
how="$1"
step() { echo; echo "## $*"; }
fail() { echo "FAILED: $*"; exit 1; }
cd "$HOME"
step "get the source: tar xf veldrix.tar.gz"
tar xf veldrix.tar.gz && cd veldrix || fail "unpack"

if [ "$how" = su ]; then
    step "scripts/test.sh without root or sudo"
    out="$(scripts/test.sh 2>&1)"; rc=$?
    echo "$out"
    echo "exit $rc"
    [ "$rc" -ne 0 ] || fail "test.sh went on without its packages"
    grep -q 'su -c scripts/setup-debian.sh' <<<"$out" || fail "no hint to run setup-debian.sh as root"
    ! grep -q 'command not found' <<<"$out" || fail "a bare 'command not found'"
    exit 0 # the harness runs setup-debian.sh as root, then the second half
fi
STEPS

cat >"$work/steps2.sh" <<'STEPS'
set -uo pipefail
how="$1"
step() { echo; echo "## $*"; }
fail() { echo "FAILED: $*"; exit 1; }
cd "$HOME/veldrix"

step "scripts/run.sh (builds what it runs, starts the window)"
rm -rf build
start=$SECONDS
setsid scripts/run.sh >"$HOME/run.log" 2>&1 &
run=$!
started=""
for _ in $(seq 900); do
    for p in /proc/[0-9]*; do
        if [ "$(readlink "$p/exe" 2>/dev/null)" = "$HOME/veldrix/build/src/shell/veldrix" ]; then
            started=yes
        fi
    done
    [ -n "$started" ] && break
    kill -0 "$run" 2>/dev/null || break
    sleep 1
done
echo "the window was up $((SECONDS - start)) s after run.sh started"
sleep 3
kill -- -"$run" 2>/dev/null
wait "$run" 2>/dev/null
cat "$HOME/run.log"
[ -n "$started" ] || fail "run.sh did not start the window"
grep -q 'A simulated scanner serves COM1' "$HOME/run.log" || fail "no simulated scanner"
built="$(find build -type f -executable -name '*_test*' | wc -l)"
echo "test programs built by run.sh: $built"
[ "$built" -eq 0 ] || fail "run.sh built the tests"

step "scripts/test.sh"
start=$SECONDS
scripts/test.sh >"$HOME/test.log" 2>&1; rc=$?
grep -E 'tests passed|tests failed' "$HOME/test.log"
echo "test.sh took $((SECONDS - start)) s"
[ "$rc" -eq 0 ] || { tail -n 60 "$HOME/test.log"; fail "test.sh exit $rc"; }
grep -q 'Could NOT find' "$HOME/test.log" && fail "configure printed Could NOT find"
[ ! -e "$HOME/.qttest" ] || fail "the tests left $HOME/.qttest"

step "the package: configure, build, cpack"
cmake -S . -B build-pkg -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELDRIX_TESTS=OFF >/dev/null || fail "configure"
cmake --build build-pkg >/dev/null || fail "build"
(cd build-pkg && cpack -G DEB >/dev/null) || fail "cpack"
ls -l build-pkg/veldrix_*_amd64.deb
STEPS

cat >"$work/steps3.sh" <<'STEPS'
set -uo pipefail
step() { echo; echo "## $*"; }
fail() { echo "FAILED: $*"; exit 1; }
cd "$HOME/veldrix"
step "first run: veldrix-scanner-sim --port 1 & veldrix"
command -v veldrix >/dev/null || fail "veldrix not on PATH"
veldrix-scanner-sim --port 1 &
sim=$!
for _ in $(seq 50); do [ -e "$HOME/.config/VELDRIX/ports/COM1" ] && break; sleep 0.1; done
[ -e "$HOME/.config/VELDRIX/ports/COM1" ] || fail "the simulator made no COM1"
rc=0
QT_QPA_PLATFORM=offscreen timeout 5 veldrix </dev/null || rc=$?
kill "$sim"
wait "$sim" 2>/dev/null
echo "veldrix ran until stopped: exit $rc"
[ "$rc" -eq 124 ] || fail "veldrix ended by itself"
[ ! -e "$HOME/.config/VELDRIX/ports/COM1" ] || fail "the simulator left its link"
if [ "${1:-}" = user-install ]; then
    step "cmake --install build-pkg --prefix ~/.local"
    cmake --install build-pkg --prefix "$HOME/.local" >/dev/null || fail "install"
    [ -x "$HOME/.local/bin/veldrix" ] || fail "no ~/.local/bin/veldrix"
fi
STEPS

status=0
for case in "${cases[@]}"; do
    root="$work/$case"
    log="$work/$case.log"
    echo "== $case (log: $log)"
    rm -rf "$root"
    mkdir -p "$root"
    tar -C "$root" -xf "$work/base.tar"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts" # so that sudo finds this host
    case "$case" in
    root) user=root home=/root how="" ;;
    sudo-user) user=alice home=/home/alice how=sudo ;;
    plain-user) user=bob home=/home/bob how=su ;;
    esac
    # Mounts live in a private namespace and vanish with it.
    unshare --mount --propagation private bash -s "$root" "$user" "$home" "$how" "$work" \
        >"$log" 2>&1 <<'CASE' || status=1
set -euo pipefail
root="$1" user="$2" home="$3" how="$4" work="$5"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount -t tmpfs -o mode=755 tmpfs "$root/run"
mkdir -p "$root/run/lock" && chmod 1777 "$root/run/lock"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts"
mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
mount --bind "$work/apt-archives" "$root/var/cache/apt/archives"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
as_user() {
    chroot "$root" /usr/sbin/runuser -u "$user" -- /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin \
        HOME="$home" USER="$user" LOGNAME="$user" LANG=C.UTF-8 /bin/bash "$@"
}
if [ "$user" != root ]; then
    in_root useradd -m -s /bin/bash "$user"
fi
if [ "$how" = sudo ]; then
    echo "## (making $user a sudo user: apt-get install sudo, NOPASSWD for this run)"
    in_root apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -q sudo >/dev/null
    in_root usermod -a -G sudo "$user"
    echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/fresh"
fi
cp "$work/veldrix.tar.gz" "$work/steps.sh" "$work/steps2.sh" "$work/steps3.sh" "$root$home/"
in_root chown "$user:$user" "$home/veldrix.tar.gz"
as_user "$home/steps.sh" "$how"
if [ "$how" = su ]; then
    echo "## su -c scripts/setup-debian.sh (run as root)"
    in_root /bin/bash -c "cd $home/veldrix && scripts/setup-debian.sh"
fi
as_user "$home/steps2.sh" "$how"
echo
echo "## install the package: apt-get install ./build-pkg/veldrix_0.1.0_amd64.deb"
case "$how" in
sudo) as_user -c 'cd ~/veldrix && sudo apt-get install -y -q ./build-pkg/veldrix_0.1.0_amd64.deb' ;;
*) in_root /bin/bash -c "cd $home/veldrix && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./build-pkg/veldrix_0.1.0_amd64.deb" ;;
esac
as_user "$home/steps3.sh" "$([ "$how" = su ] && echo user-install)"
echo "## apt-get remove veldrix"
in_root /bin/bash -c "DEBIAN_FRONTEND=noninteractive apt-get remove -y -q veldrix" >/dev/null
in_root /bin/bash -c "! command -v veldrix"
echo "## $user: all steps passed"
CASE
    if grep -q 'all steps passed' "$log"; then
        echo "$case: passed"
    else
        echo "$case: FAILED; the end of its log:"
        tail -n 30 "$log"
        status=1
    fi
done
exit "$status"
