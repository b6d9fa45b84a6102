#!/usr/bin/env bash
# web/build.sh DESKTOP_BUILD OUT: the browser build in OUT (its static folder is OUT/www),
# with the pictures and sounds of DESKTOP_BUILD/assets and the cached C libraries.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
desktop="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
jobs="${TGP_JOBS:-$(nproc)}"
export NODE_PATH=/usr/share/nodejs # Debian's emcc needs its node modules
prefix=$("$here/scripts/web/libs.sh")
# The libraries' folder is remembered with what CMake found there: a new one starts afresh.
if [ -f "$out/CMakeCache.txt" ] && ! grep -qF "SDL2_DIR:PATH=$prefix/" "$out/CMakeCache.txt"; then
    rm -f "$out/CMakeCache.txt"
fi
emcmake cmake -S "$here" -B "$out" -DTGP_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DTGP_WEB_ASSETS="$desktop/assets" >/dev/null
cmake --build "$out" -j"$jobs"
