#!/usr/bin/env python3
"""Peak resident memory of the real game up to home at start and over ten won races.

Run under an X server: xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/ten_races.py \
    --binary build/tables-gp --assets build/assets
Climbs In Order, Random and Missing Number at table 3 (nine races), then wins round 1 of
table 4, reading each right answer from --trace like the journey test.
"""
import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from journey import Game, race_to_win, table_centre  # noqa: E402


def hwm_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def add_player(g):
    g.drain()
    g.click_content(*table_centre(g, 3))
    g.wait_for(r"overlay appstartpopup enter")
    g.tap_then("appstartpopup", "round2_pop_up_car_button_default", r"overlay adduser enter")
    g.click("adduser", "user_name_txt")
    g.type_text("Mia")
    g.tap_then("adduser", "green_button_default", r"scene home enter")


def start_first_race(g):
    """From home with a new player: the 3 times table's In Order race, past its start panel."""
    g.drain()
    g.click_content(*table_centre(g, 3))
    g.wait_for(r"scene raceSelection enter")
    g.tap_then("raceSelection", "trophy_oval_b_button_default", r"race intro")
    g.tap_then("raceintopopup", "go_button_default", r"start panel")
    g.click("startpopup", "round2_pop_up_car_button_default")


def win(g, first):
    if first:
        g.tap_then("raceintopopup", "go_button_default", r"start panel")
        g.click("startpopup", "round2_pop_up_car_button_default")
    else:
        g.click("raceintopopup", "go_button_default")
    race_to_win(g, "race")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--renderer", default="auto", choices=("auto", "gpu", "software"))
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix="tgp-ten-")
    shots = tempfile.mkdtemp(prefix="tgp-ten-shots-")
    # The renderer SDL picks by default, as for the bare program it is compared with.
    g = Game(args.binary, args.assets, data, shots, extra_args=("--renderer", args.renderer),
             software=False)
    try:
        g.wait_home()
        time.sleep(2)
        home = hwm_mb(g.proc.pid)
        add_player(g)
        g.drain()
        g.click_content(*table_centre(g, 3))
        g.wait_for(r"scene raceSelection enter")
        g.tap_then("raceSelection", "trophy_oval_b_button_default", r"race intro")
        races = 0
        for race_type in range(3):
            for rnd in (1, 2, 3):
                win(g, races == 0)
                races += 1
                if rnd < 3:
                    g.wait_for(r"overlay gameover enter")
                    g.tap_then("popup", "round1_pop_up_car_button_default", r"race intro")
                else:
                    g.wait_for(r"overlay trophypopup enter")
                    if race_type < 2:
                        g.tap_then("trophypopup", "next_pop_red_outline_small_button_default",
                                   r"race intro")
                    else:
                        g.tap_then("trophypopup", "next_pop_red_outline_small_button_default",
                                   r"scene home enter")
                time.sleep(0.3)
        g.drain()
        g.click_content(*table_centre(g, 4))
        g.wait_for(r"scene raceSelection enter")
        g.tap_then("raceSelection", "trophy_oval_b_button_default", r"race intro")
        win(g, False)
        races += 1
        g.wait_for(r"overlay gameover enter")
        time.sleep(1)
        after = hwm_mb(g.proc.pid)
    finally:
        g.quit()
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(shots, ignore_errors=True)
    # Both are the peak so far (VmHWM): up to home at start, then over the whole run.
    print("peak RSS (%s renderer): %.0f MB up to home at start, %.0f MB over %d won races"
          % (args.renderer, home, after, races))
    return 0


if __name__ == "__main__":
    sys.exit(main())
