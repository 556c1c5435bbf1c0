#!/usr/bin/env bash
# Formats the C++ sources as the repository's .clang-format says, braces included.
#   scripts/format.sh            formats every source file in place
#   scripts/format.sh --check    changes nothing; names each file that is not formatted
#                                and fails (CI runs this)
#   scripts/format.sh FILE...    formats those files only
# Every body of if, else, for, while and do has braces (README, "Code style"). The
# option that adds them needs clang-format 15 or later, and Debian 12's clang-format is
# 14, so this uses clang-format-16, installed when missing; it is given on the command
# line, so that .clang-format stays readable by the older clang-format of an editor.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"

VELDRIX_SETUP_FOR="$0" scripts/setup-debian.sh clang-format-16
format=(clang-format-16 "--style={BasedOnStyle: InheritParentConfig, InsertBraces: true}")

check=false
if [ "${1:-}" = --check ]; then
    check=true
    shift
fi
if [ $# -gt 0 ]; then
    files=("$@")
else
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/fuzz/corpus/')
    else # an unpacked tarball
        mapfile -t files < <(find src tools tests bench -name '*.cpp' -o -name '*.h' | sort)
    fi
fi

if ! $check; then
    "${format[@]}" -i "${files[@]}"
    exit 0
fi
bad=0
for f in "${files[@]}"; do
    if ! "${format[@]}" --dry-run -Werror "$f" >/dev/null 2>&1; then
        echo "not formatted: $f (scripts/format.sh $f formats it)" >&2
        bad=$((bad + 1))
    fi
done
if [ $bad -gt 0 ]; then
    echo "$bad of ${#files[@]} files are not formatted" >&2
    exit 1
fi
echo "all ${#files[@]} files formatted"
