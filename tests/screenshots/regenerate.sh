#!/usr/bin/env bash
# Rewrites the reference screenshots from a fresh build, for when the art, a layout or a
# screen changes on purpose. Look at every picture before committing them.
#
#   tests/screenshots/regenerate.sh [SHOT...]     (BUILD_DIR=... to build elsewhere)
#
# Without shot names every reference is rewritten and those of shots that are gone removed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -DTGP_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target tgp_screenshots
for device in ipad iphone desktop phone20x9 tablet4x3; do
    if [ $# -eq 0 ]; then
        rm -f "$here/reference/$device"/*.png
    fi
    "$build/tests/screenshots/tgp_screenshots" --device "$device" --reference "$here/reference" \
        --out "$build/screenshots/$device" --update "$@"
done
# The row of every language, at the desktop's size; shot names of the main rows are not its.
if [ $# -eq 0 ]; then
    rm -f "$here/reference/languages"/*.png
    "$build/tests/screenshots/tgp_screenshots" --device desktop --languages \
        --reference "$here/reference" --out "$build/screenshots/languages" --update
fi
