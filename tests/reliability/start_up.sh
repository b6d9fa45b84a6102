#!/usr/bin/env bash
# start_up.sh BINARY [second-copy]
# What the game says when it should not start: its version; with no display, one line
# and status 1. With second-copy (under a virtual X server): a second copy on the same
# data folder says the game is already running and leaves the first running, also after
# asking it to come to the front; once the first is gone, even killed, the next one starts.
set -euo pipefail
bin="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

if [ "${2:-}" != second-copy ]; then
    version=$("$bin" --version) || fail "--version failed"
    [[ "$version" =~ ^tables-gp\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version said '$version'"

    status=0
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" --data-dir "$work/data" \
           2>&1 >/dev/null) || status=$?
    [ "$status" -eq 1 ] || fail "with no display the game ended with $status"
    [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "with no display it said: $said"
    grep -q "display" <<<"$said" || fail "with no display it said: $said"
    echo "version and no display: ok"
    exit 0
fi

data="$work/data"
# Starts a copy in the background with its trace in $work/$1.log; waits for its first frame.
start() {
    "$bin" --trace --data-dir "$data" 2>"$work/$1.log" &
    pids+=($!)
    for _ in $(seq 1 600); do
        grep -q "] first frame" "$work/$1.log" && return 0
        kill -0 "${pids[-1]}" 2>/dev/null || fail "copy $1 ended: $(cat "$work/$1.log")"
        sleep 0.1
    done
    fail "copy $1 drew no frame"
}

start first
first=${pids[-1]}
status=0
said=$(timeout 60 "$bin" --data-dir "$data" 2>&1 >/dev/null) || status=$?
[ "$status" -eq 1 ] || fail "a second copy ended with $status"
grep -q "already running" <<<"$said" || fail "a second copy said: $said"
sleep 1
kill -0 "$first" 2>/dev/null || fail "the first copy ended when the second asked it to come forward"

kill -TERM "$first"
wait "$first" || fail "the first copy did not end cleanly"
start after-quit
kill -9 "${pids[-1]}"
wait "${pids[-1]}" 2>/dev/null || true
start after-kill
kill -TERM "${pids[-1]}"
echo "second copy: ok"
