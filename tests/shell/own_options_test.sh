#!/usr/bin/env bash
# A program's --help and --version answer on a terminal without any display, and its
# manual page lists exactly the options that --help lists (veldrix, veldrix-desk).
#   own_options_test.sh PROGRAM MAN_PAGE VERSION
set -euo pipefail
veldrix="$1"
page="$2"
version="$3"
name="$(basename "$veldrix")"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failed=0

# Runs veldrix with no display of any kind; its stdout and stderr land in $out.
headless() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$veldrix" "$@" >"$out/stdout" 2>"$out/stderr"
}
fail() {
    echo "FAIL: $1"
    sed 's/^/  stdout: /' "$out/stdout"
    sed 's/^/  stderr: /' "$out/stderr"
    failed=1
}

for row in "--help" "-platform xcb --help" "--version --help"; do
    status=0
    # shellcheck disable=SC2086 # the row is a list of arguments
    headless $row || status=$?
    if [ "$status" != 0 ]; then
        fail "$name $row: exit $status"
    elif ! grep -q "^usage: $name " "$out/stdout" || [ -s "$out/stderr" ]; then
        fail "$name $row: no usage text, or something on stderr"
    fi
done

status=0
headless --version || status=$?
if [ "$status" != 0 ]; then
    fail "$name --version: exit $status"
elif [ "$(cat "$out/stdout")" != "$name $version" ] || [ -s "$out/stderr" ]; then
    fail "$name --version: not '$name $version'"
fi

# A help that could not be written is not passed off as printed.
if [ -w /dev/full ]; then
    if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$veldrix" --help >/dev/full 2>"$out/stderr"; then
        echo "FAIL: $name --help >/dev/full: exit 0"
        failed=1
    elif ! grep -q 'could not write' "$out/stderr"; then
        echo "FAIL: $name --help >/dev/full: nothing said"
        failed=1
    fi
fi

# The options of the page's OPTIONS section, and those --help lists.
headless --help
from_help="$(sed -n '/^Options:/,/^$/p' "$out/stdout" | { grep -o -- '--[a-z][a-z-]*' || true; } |
    sort -u)"
from_page="$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" |
    { grep -o -- '\\-\\-[a-z][a-z\\-]*' || true; } | sed 's/\\-/-/g' | sort -u)"
if [ -z "$from_help" ] || [ "$from_help" != "$from_page" ]; then
    echo "FAIL: options in --help and in $page differ (< only in --help, > only in the page):"
    diff <(echo "$from_help") <(echo "$from_page") || true
    failed=1
fi

[ "$failed" = 0 ] && echo "ok: --help and --version without a display; $(echo "$from_page" | wc -l) options, the same in the page"
exit "$failed"
