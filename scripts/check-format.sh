#!/usr/bin/env bash
# Fails, naming them, when a C++ source of the repository is off .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.hpp' '*.h' '*.c')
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
