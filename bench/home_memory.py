#!/usr/bin/env python3
"""Resident memory of the real game on home at start and on home after many won races.

Run under an X server: xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/home_memory.py \
    --binary build/tables-gp --assets build/assets --renderer software --races 100
Climbs the three race types of a table (nine races), goes home, measures, and goes on with
the next table (a new child after table 6), reading each right answer from --trace like the
journey test.
"""
import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from journey import Game, race_to_win, table_centre  # noqa: E402
from ten_races import add_player  # noqa: E402


def status_mb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def settle_rss(g, smaps=None, name=""):
    time.sleep(2)  # pictures out of sight are given back a few frames after the fade
    if smaps:
        shutil.copyfile("/proc/%d/smaps" % g.proc.pid, os.path.join(smaps, name + ".smaps"))
    return status_mb(g.proc.pid, "VmRSS")


def climb(g, table, first, budget):
    """Wins up to nine races of one table and ends on home; returns how many were run."""
    g.drain()
    g.click_content(*table_centre(g, table))
    g.wait_for(r"scene raceSelection enter")
    g.tap_then("raceSelection", "trophy_oval_b_button_default", r"race intro")
    races = 0
    for race_type in range(3):
        for rnd in (1, 2, 3):
            if first and races == 0:
                g.tap_then("raceintopopup", "go_button_default", r"start panel")
                g.click("startpopup", "round2_pop_up_car_button_default")
            else:
                g.click("raceintopopup", "go_button_default")
            race_to_win(g, "race")
            races += 1
            last = races == budget or (race_type == 2 and rnd == 3)
            if rnd < 3:
                g.wait_for(r"overlay gameover enter")
                if last:
                    g.tap_then("popup", "close_button_default", r"overlay gameover destroy")
                    g.tap_then("gameplay", "back_button_default", r"scene raceSelection enter")
                    g.tap_then("raceSelection", "back_button_default", r"scene home enter")
                    return races
                g.tap_then("popup", "round1_pop_up_car_button_default", r"race intro")
            else:
                g.wait_for(r"overlay trophypopup enter")
                if race_type < 2 and not last:
                    g.tap_then("trophypopup", "next_pop_red_outline_small_button_default",
                               r"race intro")
                else:
                    g.tap_then("trophypopup", "next_pop_red_outline_small_button_default",
                               r"scene (home|gameplay) enter|race intro")
                    return races
            time.sleep(0.3)
    return races


def new_child(g, name):
    g.tap_then("home", "change_user_button_default", r"overlay changeuser enter")
    g.tap_then("changeuser", "purple_button_default", r"overlay adduser enter")
    g.click("adduser", "user_name_txt")
    g.type_text(name)
    g.tap_then("adduser", "green_button_default", r"scene home enter")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--renderer", default="software", choices=("auto", "gpu", "software"))
    ap.add_argument("--races", type=int, default=100)
    ap.add_argument("--smaps", help="a folder to keep /proc/PID/smaps in at each measurement")
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix="tgp-mem-")
    shots = tempfile.mkdtemp(prefix="tgp-mem-shots-")
    g = Game(args.binary, args.assets, data, shots, extra_args=("--renderer", args.renderer),
             software=args.renderer == "software")
    try:
        g.wait_home()
        start = settle_rss(g, args.smaps, "start")
        add_player(g)
        races, table, children = 0, 2, ["Ben", "Ava", "Leo", "Zoe"]
        while races < args.races:
            races += climb(g, table, table == 2, args.races - races)
            table += 1
            if table > 6 and races < args.races:
                # A won race cannot be won again against its best time, so a new child
                # climbs the tables the home strip shows unscrolled.
                new_child(g, children.pop(0))
                table = 2
            print("after %d races: home RSS %.1f MB" % (races, settle_rss(g, args.smaps, "after-%d" % races)), flush=True)
        after = settle_rss(g)
        peak = status_mb(g.proc.pid, "VmHWM")
    finally:
        g.quit()
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(shots, ignore_errors=True)
    print("home RSS (%s renderer): %.1f MB at start; %.1f MB after %d won races (+%.1f); peak %.0f MB"
          % (args.renderer, start, after, races, after - start, peak))
    return 0


if __name__ == "__main__":
    sys.exit(main())
