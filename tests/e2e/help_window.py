#!/usr/bin/env python3
"""The help overlay, the parents' and the promotion's gates, both book sets and the rating alert
in the real window.

Run under an X server (xvfb-run -s "-screen 0 1280x720x24"); the game poses as an Android
phone so that the rating prompt uses the platform's real message box. Screenshots go to the
output folder; the rating box is checked after the alert is answered.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from journey import Game, window_test_arguments  # noqa: E402


def start(args, locale, data, shots):
    g = Game(args.binary, args.assets, data, shots,
             extra_args=("--platform", "Android", "--locale", locale)).wait_home()
    g.screenshot("home-" + locale)
    return g


def press_at(g, folder, key):
    e = g.layout(folder)[key]
    x, y = g.to_screen(*g.design_to_content(e["x"] + e["width"] / 2, e["y"] + e["height"] / 2))
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "mousedown", "1"], check=True)


def release():
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


def hold_for_books(g, shot=None):
    g.drain()
    g.click("home", "sunmark_button_default")
    g.wait_for(r"overlay market enter")
    press_at(g, "market", "promo_screen_popYES")
    if shot:
        g.screenshot(shot)  # still held: the pressed look shows
    g.wait_for(r"overlay orvanesunmark enter")
    release()


def answer_alert(label_fraction):
    """Clicks the alert's button at this fraction of the box's width, on its button row."""
    # xdotool does not find the message box by its name; the window tree lists it.
    box = re.compile(r'"Rate this app\?": \(\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)')
    end = time.time() + 15
    while time.time() < end:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        m = box.search(tree)
        if m:
            w, h, x, y = (int(v) for v in m.groups())
            subprocess.run(["xdotool", "mousemove", str(x + int(w * label_fraction)),
                            str(y + int(h * 0.74)), "click", "1"], check=True)
            return
        time.sleep(0.1)
    raise AssertionError("the rating alert never appeared")


def main():
    args = window_test_arguments()
    data = tempfile.mkdtemp(prefix="tgp-help-")
    g = start(args, "GB", data, args.out)
    try:
        g.drain()
        g.click("home", "orvane_logo_button_default")
        g.wait_for(r"overlay helpoverlay enter")
        g.screenshot("help-info-help")
        for key, name in (("about_brandx_default", "orvane-sunmark"),
                          ("about_orvane_default", "about-orvane"),
                          ("credits_default", "credits")):
            g.click("helpoverlay", key)
            g.screenshot("help-" + name)
        # The parents' door opens only to a held press.
        g.drain()
        press_at(g, "helpoverlay", "parents_button_default")
        g.wait_for(r"overlay parentscorner enter")
        release()
        g.screenshot("parents-corner")
        g.tap_then("parentscorner", "close_button_default", r"overlay helpoverlay enter")
        g.drain()
        g.click("helpoverlay", "close_button_default")
        g.wait_for(r"scene home enter")
        g.screenshot("home-after-help")

        # The third completed hold brings the rating alert 5000 ms later.
        hold_for_books(g, "market-pressed")
        g.screenshot("books-uk")
        for _ in range(2):
            g.click("orvanesunmark", "close_button_default")
            g.wait_for(r"overlay orvanesunmark destroy")
            hold_for_books(g)
        time.sleep(5.5)
        g.screenshot("rating-alert")
        answer_alert(0.672)  # "No, Thanks", the third of three buttons
        time.sleep(0.5)
        with open(os.path.join(data, "myRate.json")) as f:
            box = json.load(f)
        assert box["status"] == 21, box
    finally:
        g.quit()

    g = start(args, "US", tempfile.mkdtemp(prefix="tgp-help-"), args.out)
    try:
        hold_for_books(g)
        g.screenshot("books-us")
    finally:
        g.quit()
    print("help window test passed; screenshots in", args.out)


if __name__ == "__main__":
    main()
