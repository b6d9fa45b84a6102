#!/usr/bin/env bash
# tests/fuzz/run.sh [seconds]: builds the fuzz targets (clang, build-fuzz/) and runs each
# for the given seconds (default 60), keeping what it finds in build-fuzz/corpus/<target>.
# A crash stops with its input saved beside the corpus; the exit status says which.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-60}"
build="${TGP_FUZZ_BUILD:-$here/build-fuzz}"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DTGP_FUZZ=ON -DTGP_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
[ -d /dev/shm ] && export TMPDIR=/dev/shm
failed=()
for target in "$build"/tests/fuzz/fuzz_*; do
    name="$(basename "$target")"; name="${name#fuzz_}"
    corpus="$build/corpus/$name"; mkdir -p "$corpus" "$build/crashes"
    echo "== $name: ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$build/crashes/$name-" "$corpus" "$here/tests/fuzz/seeds/$name" \
        2>"$build/corpus/$name.log"; then
        failed+=("$name")
        tail -40 "$build/corpus/$name.log"
    fi
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb|cov:" "$build/corpus/$name.log" |
        tail -3
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz failures: ${failed[*]}" >&2; exit 1; }
