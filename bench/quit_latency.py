#!/usr/bin/env python3
"""How soon the game ends once it has stored the seconds raced, when told to stop (SIGTERM,
as closing the window does) in the middle of a race.

Run under an X server: xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/quit_latency.py \
    --binary build/tables-gp --assets build/assets
Each run adds a player, races for three seconds and is stopped; the racing time is read
as often as possible meanwhile. Once with SDL's silent sound device, once with one that
takes 1.5 s to let go (SDL's file device with that delay between buffers), as a slow sound
server does. Prints the median of three runs of each.
"""
import argparse
import os
import shutil
import sqlite3
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from journey import Game  # noqa: E402
from ten_races import add_player, start_first_race  # noqa: E402

RUNS = 3


def racing_time(db):
    try:
        with sqlite3.connect("file:%s?mode=ro" % db, uri=True, timeout=0.01) as c:
            row = c.execute("SELECT game_time FROM GAMETIMER").fetchone()
            return row[0] if row else None
    except sqlite3.Error:
        return None


def one_run(args):
    data = tempfile.mkdtemp(prefix="tgp-quit-")
    shots = tempfile.mkdtemp(prefix="tgp-quit-shots-")
    g = Game(args.binary, args.assets, data, shots, extra_args=("--renderer", args.renderer),
             software=False)
    try:
        g.wait_home()
        add_player(g)
        start_first_race(g)
        time.sleep(3.2)
        db = os.path.join(data, "maths.sqlite")
        before = racing_time(db)
        t0 = time.time()
        stored = None
        g.proc.terminate()
        while g.proc.poll() is None:
            if stored is None and racing_time(db) not in (None, before):
                stored = time.time()
            time.sleep(0.002)
        ended = time.time()
        if stored is None and racing_time(db) not in (None, before):
            stored = ended
        return (ended - t0) * 1000, (ended - (stored or t0)) * 1000
    finally:
        if g.proc.poll() is None:
            g.proc.kill()
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(shots, ignore_errors=True)


def median(values):
    return sorted(values)[len(values) // 2]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--renderer", default="auto", choices=("auto", "gpu", "software"))
    args = ap.parse_args()
    devices = [("silent sound device", {"SDL_AUDIODRIVER": "dummy"}),
               ("slow sound device", {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": os.devnull,
                                      "SDL_DISKAUDIODELAY": "1500"})]
    print("%-22s %16s %16s" % ("quit in a race", "SIGTERM->end ms", "stored->end ms"))
    for name, env in devices:
        os.environ.update(env)
        runs = [one_run(args) for _ in range(RUNS)]
        print("%-22s %16.0f %16.0f" % (name, median([r[0] for r in runs]), median([r[1] for r in runs])))
    print("goal: stored->end <= 300 ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
