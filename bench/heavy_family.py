#!/usr/bin/env python3
"""Writes the records of a family that has played for years, in the game's own tables:
ten children, 34,000 answers and 2,000 won races each (--scale multiplies both), 26 MB
at scale 1 and 53 MB at scale 2; at scale 0 the children have no race nor answer yet.

    bench/heavy_family.py --out DIR/maths.sqlite [--scale 2]
"""
import argparse
import os
import random
import sqlite3
import sys
import time

CHILDREN = ["Amy", "Ben", "Cara", "Dan", "Eve", "Finn", "Gus", "Hana", "Ivo", "Jo"]
TYPES = ["InOrder", "Random", "Missing"]

SCHEMA = """
CREATE TABLE GameRecords (id integer primary key autoincrement not null, user_name varchar,
  score number, level number, ispassed bool, finalTime time, cycle integer, round integer,
  type text, roundTime time);
CREATE TABLE UserDetails (id integer primary key autoincrement not null,
  user_name CHARACTER(11) UNIQUE NOT NULL, image_name blob, status integer not null);
CREATE TABLE GAMETIMER (id integer primary key autoincrement not null,
  user_name TEXT UNIQUE NOT NULL, game_time time, timeFlag number);
CREATE TABLE AnswerLog (id integer primary key autoincrement not null, user_name TEXT NOT NULL,
  que1 integer NOT NULL, que2 integer NOT NULL, missing integer NOT NULL, type TEXT NOT NULL,
  level integer NOT NULL, round integer NOT NULL, firstTap integer NOT NULL,
  wrongTaps integer NOT NULL, ms integer NOT NULL, skipped integer NOT NULL,
  answeredAt TEXT NOT NULL);
CREATE INDEX AnswerLogCorner ON AnswerLog
    (user_name, id, que1, que2, firstTap, ms, skipped, answeredAt);
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--scale", type=int, default=1)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    rnd = random.Random(args.seed)
    if os.path.exists(args.out):
        os.remove(args.out)
    db = sqlite3.connect(args.out)
    db.executescript(SCHEMA)
    answers = 34000 * args.scale
    races = 2000 * args.scale
    start = int(time.mktime((2024, 1, 6, 17, 0, 0, 0, 0, -1)))
    with db:
        for child in CHILDREN:
            db.execute("INSERT INTO UserDetails (user_name, image_name, status) VALUES (?, ?, ?)",
                       (child, "user_blue_slow_car", 12))
            db.execute("INSERT INTO GAMETIMER (user_name, game_time, timeFlag) VALUES (?, ?, 1)",
                       (child, races * 40))
        # The children take turns, as they do on one tablet.
        for i in range(races):
            for child in CHILDREN:
                level = rnd.randint(1, 16)
                db.execute("INSERT INTO GameRecords (user_name, score, level, ispassed, finalTime, "
                           "cycle, round, type, roundTime) VALUES (?, 12, ?, 1, ?, 1, ?, ?, ?)",
                           (child, level, i * 40, rnd.randint(1, 3), rnd.choice(TYPES),
                            rnd.randint(25, 90)))
        rows = []
        for i in range(answers):
            when = time.localtime(start + i * 120)
            stamp = time.strftime("%Y-%m-%dT%H:%M:%S", when) + "+00:00"
            for child in CHILDREN:
                kind = rnd.choice(TYPES)
                right = rnd.random() < 0.8
                rows.append((child, rnd.randint(1, 12), rnd.randint(1, 12), 2 if kind == "Missing" else 0,
                             kind, rnd.randint(1, 16), rnd.randint(1, 3), int(right),
                             0 if right else rnd.randint(1, 3), rnd.randint(700, 9000),
                             int(rnd.random() < 0.03), stamp))
            if len(rows) >= 50000:
                db.executemany("INSERT INTO AnswerLog (user_name, que1, que2, missing, type, level, "
                               "round, firstTap, wrongTaps, ms, skipped, answeredAt) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)
                rows = []
        db.executemany("INSERT INTO AnswerLog (user_name, que1, que2, missing, type, level, round, "
                       "firstTap, wrongTaps, ms, skipped, answeredAt) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)
    db.close()
    print("%s: %d children, %d answers, %d won races, %.1f MB" % (
        args.out, len(CHILDREN), answers * len(CHILDREN), races * len(CHILDREN),
        os.path.getsize(args.out) / 1048576.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
