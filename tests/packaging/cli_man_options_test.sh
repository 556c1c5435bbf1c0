#!/usr/bin/env bash
# veldrix-cli's manual page names exactly the commands and long options its help
# texts name: the program's --help and each command's.
#   cli_man_options_test.sh VELDRIX_CLI MAN_PAGE
set -euo pipefail
cli="$1"
page="$2"
commands="$("$cli" --help | sed -n 's/^  \([a-z][a-z]*\)  .*/\1/p')"
[ -n "$commands" ] || { echo "FAILED: no commands in $cli --help"; exit 1; }
help="$("$cli" --help; for c in $commands; do "$cli" "$c" --help; done)"
from_help="$(printf '%s\n--help\n--version\n' "$(grep -o -- '--[a-z][a-z-]*' <<<"$help")" | sort -u)"
from_page="$(grep -o -- '\\-\\-[a-z][a-z\\-]*' "$page" | sed 's/\\-/-/g' | sort -u)"
failed=0
if [ "$from_help" != "$from_page" ]; then
    echo "options in the help texts and in $page differ (< only in help, > only in the page):"
    diff <(echo "$from_help") <(echo "$from_page") || true
    failed=1
fi
for c in $commands; do
    if ! grep -q "^\.B $c\$\|^\.BI* \"\?$c[ \"]" "$page"; then
        echo "FAILED: the page has no entry for the command $c"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "ok: $(echo "$commands" | wc -w) commands and $(echo "$from_page" | wc -l) options, the same in both"
exit "$failed"
