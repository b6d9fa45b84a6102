#!/usr/bin/env python3
"""Processor time of the game and of the X server over 20 s of a running race, and the
game's own frame times then (from its --trace frame lines).

Run under an X server whose process id is --xserver: bench/run starts one. Adds a player,
starts round 1 of In Order at table 3 and answers right at a child's pace, one answer every
--answer-every seconds (0: none). Processor time is the scheduler's own, in nanoseconds,
summed over the threads.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ten_races import add_player, start_first_race  # noqa: E402
from journey import Game  # noqa: E402

SECONDS = 20


def cpu_seconds(pid):
    """On-CPU time of every thread of pid, from schedstat (nanoseconds)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # a thread that ended meanwhile
    return total / 1e9


def window_pixels(g):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", str(g.window)],
                         capture_output=True, text=True).stdout
    size = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(size.get("WIDTH", 0)) * int(size.get("HEIGHT", 0))


def answer_at_pace(g, every, stop):
    """The right answer every `every` seconds until stop is set or the race is won."""
    q = g.question
    for _ in range(12):
        if stop.wait(every) or q is None:
            return
        g.click("gameplay", "answer_box_yellow_%s" % q[2])
        try:
            q = g.wait_question_after(q[0], timeout=every)
        except AssertionError:
            return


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
    ap.add_argument("--answer-every", type=float, default=2.5)
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix="tgp-race-")
    shots = tempfile.mkdtemp(prefix="tgp-race-shots-")
    g = Game(args.binary, args.assets, data, shots, extra_args=("--renderer", args.renderer, "--frame-times"),
             software=False)
    try:
        g.wait_home()
        add_player(g)
        start_first_race(g)
        time.sleep(1.5)  # the panel gone and the clock running
        stop = threading.Event()
        answering = threading.Thread(target=answer_at_pace, args=(g, args.answer_every, stop))
        first = len(g.log)
        game0, x0, t0 = cpu_seconds(g.proc.pid), cpu_seconds(args.xserver), time.time()
        if args.answer_every > 0:
            answering.start()
        time.sleep(SECONDS)
        game1, x1, t1 = cpu_seconds(g.proc.pid), cpu_seconds(args.xserver), time.time()
        stop.set()
        if args.answer_every > 0:
            answering.join()
        lines = g.log[first:]
        pixels_of_window = window_pixels(g)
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
    cpu = (game1 - game0) * 100 / span
    print("%-22s %9.2f %9.2f %9.3f %8.1f %9.2f %9.2f %11.0f" % (
        args.name, cpu, (x1 - x0) * 100 / span, cpu / (pixels_of_window / 1e6),
        len(us) / span, percentile(us, 50) / 1000, percentile(us, 99) / 1000, pixels / span))
    return 0


if __name__ == "__main__":
    sys.exit(main())
