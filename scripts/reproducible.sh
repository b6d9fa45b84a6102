#!/usr/bin/env bash
# reproducible.sh [WORK_DIR]
# Builds the .deb twice from the committed HEAD, each in a fresh clone at its own path, a
# while apart, and compares the two byte for byte: what differs (a time stamp, a path, an
# unordered list) names itself in the diffoscope-less listing below. Exit 0 when the same.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="${1:-$(mktemp -d)}"
jobs="${TGP_JOBS:-4}"
debs=()
for run in one two; do
    rm -rf "$work/$run"
    git clone -q "$here" "$work/$run"
    cmake -S "$work/$run" -B "$work/$run/build" -DTGP_WERROR=ON -DTGP_BUILD_TESTS=OFF \
        -DTGP_BUILD_BENCH=OFF >/dev/null
    cmake --build "$work/$run/build" -j"$jobs" >/dev/null
    (cd "$work/$run/build" && cpack >/dev/null)
    debs+=("$(ls "$work/$run"/build/tables-gp_*.deb)")
    sleep 2 # so that anything stamped with the time of the build would differ
done
if cmp "${debs[0]}" "${debs[1]}"; then
    echo "reproducible: $(basename "${debs[0]}") is the same byte for byte ($(sha256sum <"${debs[0]}" | cut -c1-16))"
    exit 0
fi
for run in 0 1; do
    mkdir -p "$work/x$run"
    dpkg-deb -R "${debs[$run]}" "$work/x$run"
done
echo "not reproducible; the files that differ:"
diff -rq "$work/x0" "$work/x1" || true
exit 1
