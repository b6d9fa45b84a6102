#!/usr/bin/env python3
"""A child's first session, played in the real window with real pointer events.

Starts the built game on a fresh data directory under the X server in $DISPLAY, clicks
at the window positions of layout entries (computed from the layout files and the content
scale), reads the correct answers from --trace, and checks the stored rows at the end with
the sqlite3 tool. Screenshots of every screen are kept in the output folder.
"""
import argparse
import json
import os
import queue
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

DESIGN_W, DESIGN_H = 570.0, 320.0


class Game:
    def __init__(self, binary, assets, data_dir, shots, window=(1140, 640), extra_args=(),
                 software=True):
        self.assets = assets
        self.shots = shots
        self.shot_no = 0
        env = dict(os.environ, SDL_AUDIODRIVER=os.environ.get("SDL_AUDIODRIVER", "dummy"))
        if software:
            env["SDL_RENDER_DRIVER"] = "software"
        self.proc = subprocess.Popen(
            [binary, "--trace", "--data-dir", data_dir, "--window", "%dx%d" % window,
             *extra_args],
            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, env=env, text=True)
        self.lines = queue.Queue()
        self.log = []
        threading.Thread(target=self._read, daemon=True).start()
        self.window = None
        self.question = None  # (sequence number, text, correct position) of the latest question
        self.question_rx = re.compile(r"question \d+ '([^']*)' correct (\d)")

    def _read(self):
        seq = 0
        for line in self.proc.stderr:
            line = line.rstrip("\n")
            self.log.append(line)
            m = self.question_rx.search(line)
            if m:
                seq += 1
                self.question = (seq, m.group(1), m.group(2))
            self.lines.put(line)

    def wait_question_after(self, seq, timeout=10.0):
        end = time.time() + timeout
        while time.time() < end:
            q = self.question
            if q and q[0] > seq:
                return q
            time.sleep(0.01)
        raise AssertionError("no new question after #%s; last lines:\n%s" % (seq, "\n".join(self.log[-10:])))

    def wait_for(self, pattern, timeout=20.0):
        """Returns the match of the next trace line matching pattern."""
        rx = re.compile(pattern)
        end = time.time() + timeout
        while time.time() < end:
            try:
                line = self.lines.get(timeout=0.1)
            except queue.Empty:
                if self.proc.poll() is not None:
                    raise AssertionError("game exited (%s) waiting for %r" % (self.proc.returncode, pattern))
                continue
            m = rx.search(line)
            if m:
                return m
        raise AssertionError("timed out waiting for %r; last lines:\n%s" % (pattern, "\n".join(self.log[-15:])))

    def drain(self):
        while not self.lines.empty():
            self.lines.get_nowait()

    def find_window(self):
        end = time.time() + 20
        while time.time() < end:
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                                 capture_output=True, text=True).stdout.split()
            if out:
                self.window = out[0]
                return
            time.sleep(0.05)
        raise AssertionError("the game's window never appeared")

    def geometry(self):
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window],
                             capture_output=True, text=True, check=True).stdout
        g = dict(line.split("=", 1) for line in out.split())
        return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])

    def layout(self, folder):
        with open(os.path.join(self.assets, folder, "layout.json")) as f:
            table = {}
            for entry in json.load(f)["layout"]:
                table[entry["image"]] = entry
            return table

    def to_screen(self, cx, cy):
        """Content units to root-window pixels, undoing the letterbox."""
        wx, wy, ww, wh = self.geometry()
        scale = min(ww / self.content[0], wh / self.content[1])
        ox = (ww - self.content[0] * scale) / 2
        oy = (wh - self.content[1] * scale) / 2
        return int(wx + ox + cx * scale), int(wy + oy + cy * scale)

    def design_to_content(self, dx, dy):
        return dx * self.content[0] / DESIGN_W, dy * self.content[1] / DESIGN_H

    def click_content(self, cx, cy):
        x, y = self.to_screen(cx, cy)
        # No --sync: it waits forever when the pointer is already there.
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        time.sleep(0.02)
        subprocess.run(["xdotool", "mousedown", "1"], check=True)
        time.sleep(0.03)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)

    def click(self, folder, key):
        e = self.layout(folder)[key]
        cx, cy = self.design_to_content(e["x"] + e["width"] / 2, e["y"] + e["height"] / 2)
        self.click_content(cx, cy)

    def tap_then(self, folder, key, pattern, shot=None, timeout=20.0):
        """Taps a layout entry, waits for the trace line it leads to, then takes a screenshot."""
        self.drain()
        self.click(folder, key)
        self.wait_for(pattern, timeout)
        if shot:
            self.screenshot(shot)

    def drag_content(self, x0, y0, x1, y1):
        a = self.to_screen(x0, y0)
        b = self.to_screen(x1, y1)
        subprocess.run(["xdotool", "mousemove", str(a[0]), str(a[1]), "mousedown", "1"], check=True)
        steps = 10
        for i in range(1, steps + 1):
            x = a[0] + (b[0] - a[0]) * i // steps
            y = a[1] + (b[1] - a[1]) * i // steps
            subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
            time.sleep(0.01)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)

    def screenshot(self, name):
        self.shot_no += 1
        path = os.path.join(self.shots, "%02d-%s.png" % (self.shot_no, name))
        time.sleep(0.5)  # let the fade finish drawing
        subprocess.run(["import", "-window", "root", path], check=True)

    def wait_home(self):
        """Waits for the content size, the home screen and the window; returns the game."""
        m = self.wait_for(r"conf (\d+)x(\d+)")
        self.content = (float(m.group(1)), float(m.group(2)))
        self.wait_for(r"scene home enter")
        self.find_window()
        return self

    def quit(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                # Generous: a machine running three test legs at once took over 10 s.
                self.proc.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                raise AssertionError("the game did not end on SIGTERM")
        return self.proc.returncode


def window_test_arguments():
    """--binary, --assets and --out, the last made anew and empty."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    return args


def sql(db, query):
    return subprocess.run(["sqlite3", db, query], capture_output=True, text=True, check=True).stdout.strip()


def race_to_win(g, tag):
    """Answers twelve questions right, reading each correct button from the trace."""
    q = g.question
    for n in range(12):
        if n == 0:
            g.screenshot(tag + "-first-question")
        g.click("gameplay", "answer_box_yellow_%s" % q[2])
        if n < 11:
            q = g.wait_question_after(q[0])


def table_centre(g, k):
    """Content-unit centre of table button k on the home strip, scrolled to its start."""
    home = g.layout("home")
    sx, sy = g.content[0] / DESIGN_W, g.content[1] / DESIGN_H
    scroller, button = home["scroller"], home["x1_button_default"]
    left = scroller["x"] + 200 * sx + k * 103 * sx - 68
    top = scroller["y"] + 150 * sy + 110 * sy
    return left + button["width"] * sx / 2, top + button["height"] * sy / 2


def main():
    args = window_test_arguments()
    data = tempfile.mkdtemp(prefix="tgp-e2e-")
    g = Game(args.binary, args.assets, data, args.out).wait_home()
    try:
        g.screenshot("home-first-run")

        # First run: a table asks for a player first, and that leads to a new player.
        table3 = table_centre(g, 3)
        g.drain()
        g.click_content(*table3)
        g.wait_for(r"overlay appstartpopup enter")
        g.screenshot("appstartpopup")
        g.tap_then("appstartpopup", "round2_pop_up_car_button_default", r"overlay adduser enter",
                   "adduser")
        g.click("adduser", "right_arrow_button_default")
        g.click("adduser", "user_name_txt")
        g.type_text("Ann")
        g.screenshot("adduser-typed")
        g.tap_then("adduser", "green_button_default", r"scene home enter", "home-ann")

        g.drain()
        g.click_content(*table3)
        g.wait_for(r"scene raceSelection enter")
        g.screenshot("race-selection")
        g.tap_then("raceSelection", "trophy_oval_b_button_default", r"scene gameplay enter",
                   "race-intro")
        for rnd in (1, 2, 3):
            if rnd == 1:
                g.tap_then("raceintopopup", "go_button_default", r"start panel", "start-panel")
                g.click("startpopup", "round2_pop_up_car_button_default")
            else:
                g.click("raceintopopup", "go_button_default")
            race_to_win(g, "round%d" % rnd)
            if rnd < 3:
                g.wait_for(r"overlay gameover enter")
                g.screenshot("gameover-round%d" % rnd)
                g.tap_then("popup", "round1_pop_up_car_button_default", r"race intro")
            else:
                g.wait_for(r"overlay trophypopup enter")
                g.screenshot("trophy")
                g.tap_then("trophypopup", "play_pop_red_outline_small_button_default",
                           r"race intro")
            time.sleep(0.5)

        # Round 3 again against the best time, lost on time by waiting.
        g.tap_then("raceintopopup", "go_button_default", r"overlay didnotwinpopup enter",
                   "lost-on-time", timeout=120)
        g.tap_then("didnotwinpopup", "close_button_default", r"overlay didnotwinpopup destroy")
        g.tap_then("gameplay", "back_button_default", r"scene raceSelection enter",
                   "race-selection-bronze")
        g.tap_then("raceSelection", "back_button_default", r"scene home enter", "home-trophy")

        # A second player, then delete it.
        g.tap_then("home", "change_user_button_default", r"overlay changeuser enter", "changeuser")
        g.tap_then("changeuser", "purple_button_default", r"overlay adduser enter")
        g.click("adduser", "user_name_txt")
        g.type_text("Ben")
        g.tap_then("adduser", "green_button_default", r"scene home enter", "home-ben")
        g.tap_then("home", "change_user_button_default", r"overlay changeuser enter")
        g.click("changeuser", "right_arrow_button_default")
        time.sleep(0.3)
        g.tap_then("changeuser", "red_button_default", r"overlay deleteuser enter", "deleteuser")
        g.tap_then("deleteuser", "red_button_default", r"overlay changeuser enter")
        g.tap_then("changeuser", "green_button_default", r"scene home enter", "home-after-delete")
    except AssertionError as e:
        print("FAILED:", e, file=sys.stderr)
        try:
            g.screenshot("failure")
        except Exception:
            pass
        g.quit()
        return 1
    code = g.quit()
    if code != 0:
        print("FAILED: the game exited with %s" % code, file=sys.stderr)
        return 1

    db = os.path.join(data, "maths.sqlite")
    checks = [
        ("integrity", sql(db, "PRAGMA integrity_check"), "ok"),
        ("players", sql(db, "SELECT user_name FROM UserDetails ORDER BY id"), "Ann"),
        ("won races", sql(db, "SELECT user_name, score, level, ispassed, cycle, round, type FROM "
                              "GameRecords ORDER BY id"),
         "Ann|12|3|1|1|1|InOrder\nAnn|12|3|1|1|2|InOrder\nAnn|12|3|1|1|3|InOrder"),
        ("status", sql(db, "SELECT status FROM UserDetails"), "3"),
        ("answers", sql(db, "SELECT count(*), sum(firstTap), sum(skipped), min(que1), max(que1) "
                            "FROM AnswerLog WHERE user_name='Ann'"), "36|36|0|3|3"),
        ("Ben gone", sql(db, "SELECT count(*) FROM GameRecords WHERE user_name='Ben'") +
         sql(db, "SELECT count(*) FROM GAMETIMER WHERE user_name='Ben'"), "00"),
    ]
    failed = [c for c in checks if c[1] != c[2]]
    for name, got, want in checks:
        print("%-10s %s" % (name, "ok" if got == want else "got %r, want %r" % (got, want)))
    times = sql(db, "SELECT roundTime FROM GameRecords ORDER BY id").split()
    print("round times:", times, "racing time:", sql(db, "SELECT game_time FROM GAMETIMER"))
    shutil.rmtree(data, ignore_errors=True)
    print("screenshots in", args.out)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
