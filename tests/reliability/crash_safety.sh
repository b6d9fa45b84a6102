#!/usr/bin/env bash
# tests/reliability/crash_safety.sh [N]: starts the game's soak driver N times (default
# 200) on one data folder and SIGKILLs it at a random moment each time. After each kill
# the records database must be whole, hold every race the run reported won on top of
# everything stored before, and keep every player; changeUserLayout.json and the myRate
# box, when present, must parse. TGP_SOAK names the driver (default build/tgp-soak).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runs="${1:-200}"
soak="${TGP_SOAK:-$here/build/tgp-soak}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
db="$data/maths.sqlite"

fail() {
    echo "crash safety, kill $i: $*" >&2
    sed 's/^/  driver: /' "$data/err" >&2
    exit 1
}
rows() {
    if [ -f "$db" ]; then sqlite3 "$db" "SELECT count(*) FROM $1" 2>/dev/null || echo 0; else echo 0; fi
}

records=0 players=0 won_total=0
for ((i = 1; i <= runs; i++)); do
    "$soak" --data-dir "$data" --races 1000000000 --seed "$i" >"$data/out" 2>"$data/err" &
    pid=$!
    # Anywhere from start-up to a few dozen races in.
    sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.01 + r / 32767 * 0.6 }')"
    kill -KILL "$pid" 2>/dev/null || true
    status=0
    wait "$pid" 2>/dev/null || status=$?
    [ "$status" -eq 137 ] || fail "the driver ended by itself with status $status"

    won=$(awk '$1 == "won" { n = $2 } END { print n + 0 }' "$data/out")
    if [ -f "$db" ]; then
        check=$(sqlite3 "$db" "PRAGMA integrity_check" 2>&1) || fail "sqlite3: $check"
        [ "$check" = "ok" ] || fail "integrity_check: $check"
    fi
    now=$(rows GameRecords)
    [ "$now" -ge $((records + won)) ] ||
        fail "GameRecords holds $now rows; $records were stored before and $won more reported won"
    now_players=$(rows UserDetails)
    [ "$now_players" -ge "$players" ] || fail "players went from $players to $now_players"
    for file in changeUserLayout.json myRate.json; do
        if [ -f "$data/$file" ]; then
            python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$data/$file" 2>"$data/err" ||
                fail "$file does not parse: $(cat "$data/$file")"
        fi
    done
    records=$now players=$now_players won_total=$((won_total + won))
done
echo "crash safety: $runs kills, $won_total races reported won, $records records," \
    "$players players, all stored and whole"
