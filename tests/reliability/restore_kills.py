#!/usr/bin/env python3
"""tables-gp --restore killed at each of its file operations in turn, then given what it
must refuse.

The old records carry a hot journal (a write killed half-way), as they do when a game was
killed mid-race. Each run is killed by SIGKILL just before one operation (the kill_at
library counts them); afterwards the records, opened as the game opens them, must be whole
and hold either the old players (as their last commit left them) or the restored ones.
Prints the kill table; exits non-zero at the first run that leaves anything else.
"""
import argparse
import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile

SCHEMA = """
CREATE TABLE GameRecords (id integer primary key autoincrement not null, user_name varchar,
  score number, level number, ispassed bool, finalTime time, cycle integer, round integer,
  type text, roundTime time);
CREATE TABLE UserDetails (id integer primary key autoincrement not null,
  user_name CHARACTER(11) UNIQUE NOT NULL, image_name blob, status integer not null);
CREATE TABLE GAMETIMER (id integer primary key autoincrement not null,
  user_name TEXT UNIQUE NOT NULL, game_time time, timeFlag number);
"""


def make_records(path, players):
    db = sqlite3.connect(path)
    db.executescript(SCHEMA)
    for name in players:
        db.execute("INSERT INTO UserDetails (user_name, image_name, status) VALUES (?, ?, 1)",
                   (name, "user_blue_slow_car"))
        db.execute("INSERT INTO GameRecords (user_name, score, level, ispassed, finalTime, cycle,"
                   " round, type, roundTime) VALUES (?, 12, 1, 1, 40, 1, 1, 'InOrder', 40)",
                   (name,))
    # Enough rows that a half-done write spans many pages.
    db.execute("CREATE TABLE Filler (x)")
    db.executemany("INSERT INTO Filler VALUES (randomblob(400))", [()] * 300)
    db.commit()
    db.close()


def leave_hot_journal(path):
    """A write killed after it spilled into the file: the journal is hot."""
    child = os.fork()
    if child == 0:
        db = sqlite3.connect(path, isolation_level=None)
        db.execute("PRAGMA cache_size = 1")
        db.execute("BEGIN")
        db.execute("UPDATE UserDetails SET image_name = randomblob(3000)")
        db.execute("UPDATE Filler SET x = randomblob(400)")
        db.execute("DELETE FROM GameRecords")
        os._exit(0)
    os.waitpid(child, 0)


def contents(path):
    """What the game would find: the file opened (a hot journal played back) and read."""
    db = sqlite3.connect(path)
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        players = [r[0] for r in db.execute("SELECT user_name FROM UserDetails ORDER BY id")]
        won = db.execute("SELECT count(*) FROM GameRecords").fetchone()[0]
        return check, players, won
    except sqlite3.DatabaseError as e:
        return (str(e),)
    finally:
        db.close()


def refusals(binary, work, source):
    """What is not the game's records is refused with the reason, the records untouched;
    a records file that is a link is restored where it points."""
    view = os.path.join(work, "view.sqlite")
    db = sqlite3.connect(view)
    db.executescript("CREATE TABLE P (id, user_name, image_name, status);"
                     "CREATE VIEW UserDetails AS SELECT * FROM P;")
    db.close()
    few = os.path.join(work, "few.sqlite")
    db = sqlite3.connect(few)
    db.executescript("CREATE TABLE UserDetails (id integer primary key, user_name text)")
    db.close()
    pipe = os.path.join(work, "pipe.sqlite")
    os.mkfifo(pipe)
    data = os.path.join(work, "refusals")
    os.mkdir(data)
    make_records(os.path.join(data, "maths.sqlite"), ["Amy", "Ben"])
    before = open(os.path.join(data, "maths.sqlite"), "rb").read()
    for given, says in [(view, "UserDetails is a view, not a table"),
                        (few, "UserDetails has no column image_name"),
                        (pipe, "is not a regular file")]:
        run = subprocess.run([binary, "--data-dir", data, "--restore", given],
                             capture_output=True, text=True, timeout=20)
        if run.returncode == 0 or says not in run.stderr:
            sys.exit(f"--restore {given}: rc {run.returncode}, said {run.stderr!r}")
        if open(os.path.join(data, "maths.sqlite"), "rb").read() != before:
            sys.exit(f"--restore {given} changed the records")
        print(f"refused {os.path.basename(given)}: {run.stderr.strip()}")

    linked = os.path.join(work, "linked")
    os.makedirs(os.path.join(linked, "real"))
    make_records(os.path.join(linked, "real", "records.sqlite"), ["Amy"])
    os.symlink("real/records.sqlite", os.path.join(linked, "maths.sqlite"))
    run = subprocess.run([binary, "--data-dir", linked, "--restore", source],
                         capture_output=True, text=True, timeout=20)
    target = os.path.join(linked, "real", "records.sqlite")
    if (run.returncode != 0 or not os.path.islink(os.path.join(linked, "maths.sqlite"))
            or contents(target)[1] != ["Nia", "Omar", "Pip"]):
        sys.exit(f"restoring through a link: rc {run.returncode}, {run.stderr!r}")
    print("restored through a link, at its target")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--kill-at", required=True, help="the kill_at library")
    args = parser.parse_args()

    work = tempfile.mkdtemp()
    try:
        source = os.path.join(work, "copy.sqlite")
        make_records(source, ["Nia", "Omar", "Pip"])
        template = os.path.join(work, "template")
        os.mkdir(template)
        make_records(os.path.join(template, "maths.sqlite"), ["Amy", "Ben"])
        leave_hot_journal(os.path.join(template, "maths.sqlite"))
        assert os.path.exists(os.path.join(template, "maths.sqlite-journal"))
        settled = os.path.join(work, "settled")
        shutil.copytree(template, settled)
        old = ("ok", ["Amy", "Ben"], 2)
        new = ("ok", ["Nia", "Omar", "Pip"], 3)
        if contents(os.path.join(settled, "maths.sqlite")) != old:
            sys.exit("the setup's old records are not as committed")

        print(f"{'kill':>4}  {'before':<10} {'file':<34} records")
        n = 0
        while True:
            n += 1
            data = os.path.join(work, f"run-{n}")
            shutil.copytree(template, data)
            log = os.path.join(work, f"log-{n}")
            env = dict(os.environ, LD_PRELOAD=args.kill_at, TGP_KILL_AT=str(n),
                       TGP_KILL_LOG=log)
            run = subprocess.run([args.binary, "--data-dir", data, "--restore", source],
                                 env=env, capture_output=True, text=True, timeout=60)
            found = contents(os.path.join(data, "maths.sqlite"))
            killed = run.returncode == -9
            op = "(none)", ""
            if killed:
                with open(log) as lines:
                    last = lines.read().splitlines()[-1].split(" ", 2)
                where = os.path.relpath(last[2], data) if last[2].startswith(data) else last[2]
                op = last[1], re.sub(r"restore-\d+", "restore-PID", where)
            verdict = "old" if found == old else "restored" if found == new else f"BAD {found}"
            print(f"{n:>4}  {op[0]:<10} {op[1]:<34} {verdict}")
            if verdict.startswith("BAD"):
                sys.exit(f"kill {n} left the records neither old nor restored: {run.stderr}")
            if not killed:
                if run.returncode != 0 or found != new:
                    sys.exit(f"the restore ended {run.returncode} with {found}: {run.stderr}")
                break
            shutil.rmtree(data)
        print(f"restore kills: {n - 1} kills, one at each operation, records whole every time")
        refusals(args.binary, work, source)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
