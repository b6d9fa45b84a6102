#!/usr/bin/env bash
# Fails, naming them, when a C++ source of the repository is off .clang-format, and when it
# finds no source to check (no git, or not a checkout): a check of nothing passes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
listed="$(git ls-files '*.cpp' '*.hpp' '*.h' '*.c')" || {
    echo "format: cannot list the repository's files (is git installed?)" >&2
    exit 1
}
mapfile -t files <<<"$listed"
if [ -z "$listed" ]; then
    echo "format: no C++ file found to check" >&2
    exit 1
fi
command -v clang-format >/dev/null || { echo "format: clang-format is not installed" >&2; exit 1; }
off=()
for f in "${files[@]}"; do
    clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || off+=("$f")
done
if [ ${#off[@]} -gt 0 ]; then
    echo "off .clang-format (run clang-format -i on them):" >&2
    printf '  %s\n' "${off[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
