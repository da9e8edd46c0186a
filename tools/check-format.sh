#!/usr/bin/env bash
# Checks that every C++ file of the repository (*.cpp, *.h, as git knows them) is formatted as
# .clang-format says; lists those that are not and fails.
#   bash tools/check-format.sh          check
#   bash tools/check-format.sh --fix    format those files in place
# Always clang-format 14 (Debian 12's): another version formats some constructs otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
command -v "$formatter" > /dev/null || { echo "check-format.sh: $formatter is missing (tools/install-deps.sh installs it)" >&2; exit 2; }

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')

if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i --style=file
    exit 0
fi

mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c \
    '"$0" --style=file --dry-run -Werror "$1" > /dev/null 2>&1 || echo "$1"' "$formatter" | sort)

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format says (bash tools/check-format.sh --fix formats them):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
