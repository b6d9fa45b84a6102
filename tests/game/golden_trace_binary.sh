#!/usr/bin/env bash
# golden_trace_binary.sh BINARY SCRIPT GOLDEN
# The shipped binary plays SCRIPT without a window (no display needed) and traces exactly
# GOLDEN, the file the in-process journey is held to as well.
set -euo pipefail
binary="$1" script="$2" golden="$3"
actual="$(mktemp)"
trap 'rm -f "$actual"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --headless --script "$script" >"$actual"
diff -u "$golden" "$actual" || {
    echo "FAIL: the binary's trace differs from $golden" >&2
    exit 1
}
echo "the binary traced $(wc -l <"$actual") lines as the golden file"
