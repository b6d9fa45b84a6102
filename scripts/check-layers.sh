#!/usr/bin/env bash
# Fails, naming the lines, when a folder includes a header of a layer it must not know.
set -euo pipefail
cd "$(dirname "$0")/.."
# folder: the folders whose headers it may not include
rules=(
    "src/shell: records players race progression help parents game"
)
bad=0
for rule in "${rules[@]}"; do
    folder="${rule%%:*}"
    pattern="$(echo ${rule#*:} | sed 's/ /|/g')"
    if grep -nE "^#include \"($pattern)/" "$folder"/*.cpp "$folder"/*.hpp; then
        bad=1
    fi
done
if [ "$bad" -ne 0 ]; then
    echo "the lines above include a layer their folder must not know" >&2
    exit 1
fi
echo "layers: ${#rules[@]} rules hold"
