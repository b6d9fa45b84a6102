#!/usr/bin/env bash
# Fails, naming them, when a C++ source of the repository is off .clang-format; fails too
# when clang-format itself is missing (CLANG_FORMAT names another binary) and when it finds
# no source to check (no git, or not a checkout): a check of nothing passes nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v "${CLANG_FORMAT:-clang-format}" >/dev/null; then
    echo "clang-format is missing: scripts/deps.sh test installs it" >&2
    exit 1
fi
listed="$(git ls-files '*.cpp' '*.hpp' '*.h' '*.c')" || {
    echo "format: cannot list the repository's files (is git installed?)" >&2
    exit 1
}
if [ -z "$listed" ]; then
    echo "format: no C++ file found to check" >&2
    exit 1
fi
mapfile -t files <<<"$listed"
off=()
for f in "${files[@]}"; do
    "${CLANG_FORMAT:-clang-format}" --dry-run -Werror "$f" >/dev/null 2>&1 || off+=("$f")
done
if [ ${#off[@]} -gt 0 ]; then
    echo "off .clang-format (run clang-format -i on them):" >&2
    printf '  %s\n' "${off[@]}" >&2
    exit 1
fi
echo "format: ${#files[@]} files follow .clang-format"
