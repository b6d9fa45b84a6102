#!/usr/bin/env python3
"""The attacks that once lost or damaged a child's wins, or crashed or froze the game, each
run against the real game in a window (under xvfb-run). For every case: nothing stored
before is changed, nothing won is lost without a line on screen (the trace names each line
the screen shows), the game does not crash, and it answers every step within 5 s.

usage: attacks.py --binary tables-gp --assets DIR --out DIR
"""

import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from journey import Game, race_to_win, table_centre, window_test_arguments  # noqa: E402

STEP_S = 5.0  # the longest the game may take to answer a step
START_S = 30.0  # start-up under a virtual X server on a loaded machine

SCHEMA = """
CREATE TABLE GameRecords (id integer primary key autoincrement not null,
    user_name varchar, score number, level number, ispassed bool, finalTime time,
    cycle integer, round integer, type text, roundTime time);
CREATE TABLE UserDetails (id integer primary key autoincrement not null,
    user_name CHARACTER(11) UNIQUE NOT NULL, image_name blob, status integer not null);
CREATE TABLE GAMETIMER (id integer primary key autoincrement not null,
    user_name TEXT UNIQUE NOT NULL, game_time time, timeFlag number);
INSERT INTO UserDetails (user_name, image_name, status) VALUES ('Amy', 'user_blue_slow_car', 1);
INSERT INTO GameRecords (user_name, score, level, ispassed, finalTime, cycle, round, type,
    roundTime) VALUES ('Amy', 12, 7, 1, 40, 1, 1, 'InOrder', 40);
"""


def execute(path, script):
    db = sqlite3.connect(path)
    db.executescript(script)
    db.commit()
    db.close()


def rows(path, table):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        return db.execute("SELECT * FROM %s ORDER BY id" % table).fetchall()
    finally:
        db.close()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def notices(g):
    return [l.split("] notice ", 1)[1] for l in g.log if "] notice " in l]


def said(g):
    return [l for l in g.log if not l.startswith("[")]


class Run:
    """One case's folders: a data folder with Amy's records, and a package of its own."""

    def __init__(self, work, args, name):
        self.args, self.work = args, work
        self.shots = os.path.join(args.out, "".join(c if c.isalnum() else "-" for c in name))
        os.makedirs(self.shots)
        self.data = os.path.join(work, "data")
        os.makedirs(self.data)
        self.db = os.path.join(self.data, "maths.sqlite")
        execute(self.db, SCHEMA)
        self.package = os.path.join(work, "game", "assets")
        shutil.copytree(args.assets, self.package, symlinks=True)
        self.binary = os.path.join(work, "game", os.path.basename(args.binary))
        shutil.copy2(args.binary, self.binary)
        self.problems = []

    def expect(self, ok, what):
        if not ok:
            self.problems.append(what)

    def game(self, extra=()):
        return Game(self.binary, self.package, self.data, self.shots, extra_args=extra)

    def home(self, g):
        g.wait_for(r"conf (\d+)x(\d+)", START_S)
        m = [l for l in g.log if "] conf " in l][-1].split("conf ")[1].split()[0].split("x")
        g.content = (float(m[0]), float(m[1]))
        g.wait_for(r"scene home enter", START_S)
        g.wait_for(r"\] first frame", START_S)
        g.find_window()
        return g

    def win_a_race(self, g):
        """Table 1, In Order, through its start panel, twelve right answers."""
        g.drain()
        g.click_content(*table_centre(g, 1))
        g.wait_for(r"scene raceSelection enter", STEP_S)
        g.click("raceSelection", "trophy_oval_b_button_default")
        g.wait_for(r"scene gameplay enter", STEP_S)
        g.tap_then("raceintopopup", "go_button_default", r"start panel", timeout=STEP_S)
        g.click("startpopup", "round2_pop_up_car_button_default")
        race_to_win(g, "attack")
        g.wait_for(r"overlay (gameover|trophypopup) enter", STEP_S)

    def win_next_round(self, g):
        g.tap_then("popup", "round1_pop_up_car_button_default", r"race intro", timeout=STEP_S)
        g.drain()
        g.click("raceintopopup", "go_button_default")
        # A round that was not stored is raced again, through its start panel.
        time.sleep(1)
        if any(l.endswith("] start panel") for l in g.log[-5:]):
            g.click("startpopup", "round2_pop_up_car_button_default")
        race_to_win(g, "attack")
        g.wait_for(r"overlay (gameover|trophypopup) enter", STEP_S)

    def end(self, g, status=0):
        code = g.quit()
        self.expect(code == status, "ended with status %s" % code)


def restore_over_stale_journal(r):
    backup = os.path.join(r.work, "backup.sqlite")
    shutil.copy2(r.db, backup)
    execute(r.db, "INSERT INTO UserDetails (user_name, image_name, status) "
                  "VALUES ('Zed', 'user_red_slow_car', 1);")
    # A kill in the middle of a write: the journal stays, hot, beside the file.
    child = os.fork()
    if child == 0:
        db = sqlite3.connect(r.db, isolation_level=None)
        db.executescript("PRAGMA cache_size = 1; BEGIN; UPDATE UserDetails SET image_name = "
                         "randomblob(5000); DELETE FROM GameRecords;")
        os._exit(0)
    os.waitpid(child, 0)
    r.expect(os.path.exists(r.db + "-journal"), "no journal was left to test with")
    # A merging copy of the backup, as a file manager does, leaves the journal.
    shutil.copy2(backup, r.db)
    done = subprocess.run([r.binary, "--data-dir", r.data, "--restore", backup],
                          capture_output=True, text=True, timeout=STEP_S)
    r.expect(done.returncode == 0, "--restore ended with %d: %s" % (done.returncode, done.stderr))
    r.expect(not os.path.exists(r.db + "-journal"), "the journal is still there")
    r.expect(rows(r.db, "UserDetails") == rows(backup, "UserDetails") and
             rows(r.db, "GameRecords") == rows(backup, "GameRecords"),
             "the records are not the backup's")
    g = r.home(r.game())
    r.expect(said(g) == [], "said %r" % said(g))
    r.end(g)


def damaged_page(r):
    execute(r.db, "CREATE TABLE Filler (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                  "SELECT i + 1 FROM n WHERE i < 2000) INSERT INTO Filler SELECT "
                  "randomblob(200) FROM n;")
    damaged = bytearray(read(r.db))
    damaged[4096 * 8 + 10:4096 * 8 + 300] = b"\x5a" * 290
    with open(r.db, "wb") as f:
        f.write(damaged)
    g = r.home(r.game())
    r.expect(any("damaged" in n for n in notices(g)), "home said nothing: %r" % g.log[-8:])
    r.expect(len(said(g)) == 1 and "damaged" in said(g)[0], "terminal: %r" % said(g))
    g.drain()
    g.click("home", "change_user_button_default")
    g.wait_for(r"overlay adduser enter", STEP_S)
    g.click("adduser", "user_name_txt")
    g.type_text("Cara")
    g.tap_then("adduser", "green_button_default", r"scene home enter", timeout=STEP_S)
    r.win_a_race(g)
    r.end(g)
    r.expect(read(r.db) == bytes(damaged), "the damaged file was written")


def extra_not_null_column(r):
    execute(r.db, "ALTER TABLE GameRecords RENAME TO Old; CREATE TABLE GameRecords (id integer "
                  "primary key autoincrement not null, user_name varchar, score number, level "
                  "number, ispassed bool, finalTime time, cycle integer, round integer, type "
                  "text, roundTime time, medal text NOT NULL); INSERT INTO GameRecords SELECT "
                  "*, 'gold' FROM Old; DROP TABLE Old;")
    before = rows(r.db, "GameRecords")
    g = r.home(r.game())
    r.win_a_race(g)
    g.screenshot("win-not-saved")
    r.win_next_round(g)
    told = [n for n in notices(g) if "could not be saved" in n]
    r.expect(len(told) == 2, "two lost wins, said on screen: %r" % notices(g))
    r.end(g)
    r.expect(rows(r.db, "GameRecords") == before, "the stored races changed")


def full_file_system(r):
    mount = os.path.join(r.work, "small")
    os.makedirs(mount)
    if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", mount],
                      capture_output=True).returncode != 0:
        print("    (skipped: no tmpfs can be mounted here)")
        return
    try:
        shutil.copytree(r.data, os.path.join(mount, "data"))
        r.data = os.path.join(mount, "data")
        r.db = os.path.join(r.data, "maths.sqlite")
        before = rows(r.db, "GameRecords")
        g = r.home(r.game())  # its first open makes the answers' table
        answers = len(rows(r.db, "AnswerLog"))
        filler = os.path.join(mount, "filler")
        try:
            with open(filler, "wb") as f:
                while True:
                    f.write(b"\0" * 4096)
                    f.flush()
        except OSError:
            pass  # full
        r.win_a_race(g)
        r.win_next_round(g)
        lost = 2 - (len(rows(r.db, "GameRecords")) - len(before))
        told = len([n for n in notices(g) if "win could not be saved" in n])
        r.expect(lost > 0, "the file system was not full")
        r.expect(lost <= told, "%d wins lost, %d said on screen" % (lost, told))
        # The answers: said once, kept, and all stored once there is room again.
        told = len([n for n in notices(g) if "answers could not be saved" in n])
        r.expect(told == 1, "answers not saved, said %d times" % told)
        os.remove(filler)
        r.end(g)
        r.expect(rows(r.db, "GameRecords")[:len(before)] == before, "the stored races changed")
        stored = len(rows(r.db, "AnswerLog")) - answers
        r.expect(stored == 24, "%d of the two races' 24 answers stored" % stored)
    finally:
        subprocess.run(["umount", "-l", mount], capture_output=True)


def stale_temp_files(r):
    stale = [os.path.join(r.data, "changeUserLayout.json.tmp-Ab12Cd"),
             os.path.join(r.data, "caches", "analytics.jsonl.tmp-99")]
    os.makedirs(os.path.join(r.data, "caches"), exist_ok=True)
    for path in stale:
        with open(path, "w") as f:
            f.write("half")
    before = read(r.db)
    g = r.home(r.game())
    r.end(g)
    r.expect(not any(os.path.exists(p) for p in stale), "a stale temporary file is still there")
    r.expect(rows(r.db, "UserDetails")[0][1] == "Amy" and len(read(r.db)) >= len(before),
             "the records changed")


def bad_car(stored):
    def case(r):
        execute(r.db, "UPDATE UserDetails SET image_name = %s" % stored)
        g = r.home(r.game())
        r.expect(not any("missing picture" in l for l in g.log), "a car was looked up as a file")
        r.win_a_race(g)
        r.end(g)
    return case


def hostile_page(make):
    def case(r):
        page = os.path.join(r.package, "html", "info-help.html")
        os.remove(page)
        make(r, page)
        g = r.home(r.game())
        g.drain()
        g.click("home", "orvane_logo_button_default")
        g.wait_for(r"overlay helpoverlay enter", STEP_S)
        g.click("helpoverlay", "close_button_default")
        g.wait_for(r"overlay helpoverlay destroy", STEP_S)
        r.end(g)
    return case


def page_text(text):
    def make(r, page):
        with open(page, "w") as f:
            f.write(text)
    return make


def sparse_page(r, page):
    with open(page, "wb") as f:
        f.write(b"<p>")
        f.truncate(3 << 30)


def missing_home_layout(r):
    os.remove(os.path.join(r.package, "home", "layout.json"))
    started = time.monotonic()
    done = subprocess.run([r.binary, "--data-dir", r.data], capture_output=True, text=True,
                          timeout=START_S, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    lines = done.stderr.splitlines()
    r.expect(done.returncode == 1, "ended with status %d" % done.returncode)
    r.expect(len(lines) == 1 and "home" in lines[0], "said %r" % lines)
    r.expect(time.monotonic() - started < START_S, "took too long")


def huge_home_picture(r):
    # Only the header: a picture this size is refused before anything is decoded.
    header = (b"\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR" + (20000).to_bytes(4, "big") * 2 +
              b"\x08\x06\0\0\0")
    for variant in ("", "@2x", "@4x"):
        with open(os.path.join(r.package, "home", "timer%s.png" % variant), "wb") as f:
            f.write(header + b"\0" * 64)
    done = subprocess.run([r.binary, "--data-dir", r.data], capture_output=True, text=True,
                          timeout=START_S, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    r.expect(done.returncode == 1, "ended with status %d" % done.returncode)
    r.expect("home/timer" in done.stderr, "said %r" % done.stderr)


def unmakeable_default_folder(r):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", XDG_DATA_HOME="/proc/tgp-no-such-folder")
    proc = subprocess.Popen([r.binary, "--trace"], stderr=subprocess.PIPE, text=True, env=env)
    lines = []
    for line in proc.stderr:
        lines.append(line.rstrip("\n"))
        if line.rstrip().endswith("] first frame"):
            break
    proc.terminate()
    lines += proc.communicate(timeout=STEP_S)[1].splitlines()
    told = [l for l in lines if not l.startswith("[")]
    r.expect(any("--data-dir" in l and "/proc/tgp-no-such-folder" in l for l in told),
             "said %r" % told)
    r.expect(proc.returncode == 0, "ended with status %d" % proc.returncode)


CASES = [
    ("restore over a stale journal", restore_over_stale_journal),
    ("damaged page", damaged_page),
    ("extra NOT NULL column", extra_not_null_column),
    ("full small file system", full_file_system),
    ("stale temporary files", stale_temp_files),
    ("car name ../../x", bad_car("'../../../../etc/passwd'")),
    ("car name NULL", bad_car("NULL")),
    ("car name too long", bad_car("printf('%.5000c', 'x')")),
    ("page importing itself", hostile_page(page_text(
        '@import url("html/info-help.html");<style>@import url("html/info-help.html");'
        '</style><p>Hi</p>'))),
    ("25,000 nested divs", hostile_page(page_text("<div>" * 25000))),
    ("10,000 nested list items", hostile_page(page_text("<ul><li>" * 10000))),
    ("10 MB page", hostile_page(page_text("<p>" + "word " * 2000000))),
    ("3 GB file in html/", hostile_page(sparse_page)),
    ("missing home layout", missing_home_layout),
    ("20,000 x 20,000 home picture", huge_home_picture),
    ("unmakeable default data folder", unmakeable_default_folder),
]


def main():
    args = window_test_arguments()
    failed = 0
    for name, case in CASES:
        with tempfile.TemporaryDirectory() as work:
            started = time.monotonic()
            r = Run(work, args, name)
            try:
                case(r)
            except (AssertionError, OSError, subprocess.SubprocessError) as e:
                r.problems += str(e).splitlines()[:12]
            print("%-36s %s (%.1fs)" % (name, "ok" if not r.problems else "FAILED",
                                        time.monotonic() - started), flush=True)
            for p in r.problems:
                print("    " + p)
            failed += bool(r.problems)
    print("%d passed, %d failed" % (len(CASES) - failed, failed))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
