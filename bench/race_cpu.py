#!/usr/bin/env python3
"""Processor time of the game and of the X server over 20 s of a running race, and the
game's own frame times then (from its --trace frame lines).

Run under an X server whose process id is --xserver: bench/run starts one. Adds a player,
starts round 1 of In Order at table 3 and lets the clock run without answering.
"""
import argparse
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ten_races import add_player  # noqa: E402
from journey import Game, table_centre  # noqa: E402

SECONDS = 20


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def percentile(values, p):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100.0 * (len(ordered) - 1))))]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--renderer", default="auto", choices=("auto", "gpu", "software"))
    ap.add_argument("--xserver", type=int, required=True)
    ap.add_argument("--name", default="tables-gp")
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix="tgp-race-")
    shots = tempfile.mkdtemp(prefix="tgp-race-shots-")
    g = Game(args.binary, args.assets, data, shots, extra_args=("--renderer", args.renderer, "--frame-times"),
             software=False)
    try:
        g.wait_home()
        add_player(g)
        g.drain()
        g.click_content(*table_centre(g, 3))
        g.wait_for(r"scene raceSelection enter")
        g.tap_then("raceSelection", "trophy_oval_b_button_default", r"race intro")
        g.tap_then("raceintopopup", "go_button_default", r"start panel")
        g.click("startpopup", "round2_pop_up_car_button_default")
        time.sleep(1.5)  # the panel gone and the clock running
        first = len(g.log)
        game0, x0, t0 = cpu_seconds(g.proc.pid), cpu_seconds(args.xserver), time.time()
        time.sleep(SECONDS)
        game1, x1, t1 = cpu_seconds(g.proc.pid), cpu_seconds(args.xserver), time.time()
        lines = g.log[first:]
    finally:
        g.quit()
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(shots, ignore_errors=True)
    rx = re.compile(r"\] frame (\d+) us (\d+) pixels")
    frames = [rx.search(line) for line in lines]
    frames = [m for m in frames if m]
    us = [int(m.group(1)) for m in frames]
    pixels = sum(int(m.group(2)) for m in frames)
    span = t1 - t0
    print("%-22s %9.2f %9.2f %8.1f %9.2f %9.2f %11.0f" % (
        args.name, (game1 - game0) * 100 / span, (x1 - x0) * 100 / span, len(us) / span,
        percentile(us, 50) / 1000, percentile(us, 99) / 1000, pixels / span))
    return 0


if __name__ == "__main__":
    sys.exit(main())
