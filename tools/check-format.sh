#!/usr/bin/env bash
# Checks that the C++ files are formatted as .clang-format says, with Debian 12's clang-format 14
# (other versions format differently). Lists the files that differ and fails if there are any.
#   tools/check-format.sh            every C++ file of the repository
#   tools/check-format.sh FILE...    only these
#   tools/check-format.sh --fix ...  formats them in place instead
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format-14}
fix=false
if [ "${1:-}" = --fix ]; then
    fix=true
    shift
fi
if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(find src server tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
fi
if $fix; then
    "$clang_format" -i "${files[@]}"
    exit
fi
unformatted=0
for file in "${files[@]}"; do
    if ! "$clang_format" --dry-run --Werror "$file" 2>/dev/null; then
        echo "not formatted: $file"
        unformatted=$((unformatted + 1))
    fi
done
if [ $unformatted -gt 0 ]; then
    echo "$unformatted of ${#files[@]} files differ from .clang-format; tools/check-format.sh --fix formats them" >&2
    exit 1
fi
