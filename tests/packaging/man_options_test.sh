#!/usr/bin/env bash
# The simulator's manual page lists exactly the options its --help lists.
#   man_options_test.sh SIMULATOR MAN_PAGE
set -euo pipefail
sim="$1"
page="$2"
from_help="$("$sim" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)"
from_page="$(grep -o -- '\\-\\-[a-z][a-z\\-]*' "$page" | sed 's/\\-/-/g' | sort -u)"
# --help names itself only in the usage line's "[options]"; the page names it.
from_help="$(printf '%s\n--help\n' "$from_help" | sort -u)"
if [ "$from_help" != "$from_page" ]; then
    echo "options in --help and in $page differ (< only in --help, > only in the page):"
    diff <(echo "$from_help") <(echo "$from_page") || true
    exit 1
fi
echo "ok: $(echo "$from_page" | wc -l) options, the same in both"
