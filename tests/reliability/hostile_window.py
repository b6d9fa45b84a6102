#!/usr/bin/env python3
"""The real game in a window (run under xvfb-run) in hostile surroundings: a read-only
data folder, a damaged records database, damaged JSON files, no audio device, no fonts, a
missing picture. Each time the game must come up to its first frame, quit cleanly when
asked, keep every stored byte it could not use, and say what is wrong in exactly one line
on stderr (nothing, for files that start-up does not read). A home screen that cannot be
built, or a display named that cannot be opened, is no game: it ends at once with status 1
and its one line.

usage: hostile_window.py --binary tables-gp --assets DIR
"""

import argparse
import fcntl
import os
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time

FS_IOC_SETFLAGS = 0x40086602
FS_IMMUTABLE_FL = 0x10


def set_immutable(path, on):
    """Root writes through any mode bits; an immutable file or folder stops it too."""
    fd = os.open(path, os.O_RDONLY)
    try:
        fcntl.ioctl(fd, FS_IOC_SETFLAGS, struct.pack("i", FS_IMMUTABLE_FL if on else 0))
    finally:
        os.close(fd)


def stored_data(data):
    """A data folder as the game leaves it after a few races."""
    os.makedirs(os.path.join(data, "caches"))
    os.makedirs(os.path.join(data, "tmp"))
    db = sqlite3.connect(os.path.join(data, "maths.sqlite"))
    db.executescript("""
        CREATE TABLE GameRecords (id integer primary key autoincrement not null,
            user_name varchar, score number, level number, ispassed bool, finalTime time,
            cycle integer, round integer, type text, roundTime time);
        CREATE TABLE UserDetails (id integer primary key autoincrement not null,
            user_name CHARACTER(11) UNIQUE NOT NULL, image_name blob, status integer not null);
        CREATE TABLE GAMETIMER (id integer primary key autoincrement not null,
            user_name TEXT UNIQUE NOT NULL, game_time time, timeFlag number);
        CREATE TABLE AnswerLog (id integer primary key autoincrement not null,
            user_name TEXT NOT NULL, que1 integer NOT NULL, que2 integer NOT NULL,
            missing integer NOT NULL, type TEXT NOT NULL, level integer NOT NULL,
            round integer NOT NULL, firstTap integer NOT NULL, wrongTaps integer NOT NULL,
            ms integer NOT NULL, skipped integer NOT NULL, answeredAt TEXT NOT NULL);
        CREATE INDEX AnswerLogCorner ON AnswerLog
            (user_name, id, que1, que2, firstTap, ms, skipped, answeredAt);
        INSERT INTO UserDetails (user_name, image_name, status)
            VALUES ('Amy', 'user_blue_slow_car', 7);
        INSERT INTO GameRecords (user_name, score, level, ispassed, finalTime, cycle, round,
            type, roundTime) VALUES ('Amy', 12, 7, 1, 40, 1, 1, 'InOrder', 40);
        INSERT INTO GAMETIMER (user_name, game_time, timeFlag) VALUES ('Amy', 40, 1);
    """)
    db.commit()
    db.close()
    with open(os.path.join(data, "changeUserLayout.json"), "w") as f:
        f.write('{"user":"Amy","image":"user_blue_slow_car"}')
    with open(os.path.join(data, "myRate.json"), "w") as f:
        f.write('{"status":1,"timestamp":1700000000}')


def snapshot(data):
    files = {}
    for root, _, names in os.walk(data):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, data)] = f.read()
    return files


class Case:
    def __init__(self, name, expect, arrange, keep=("maths.sqlite", "changeUserLayout.json"),
                 status=0):
        self.name, self.expect, self.arrange, self.keep = name, expect, arrange, keep
        self.status = status


def read_only(work, data, env, package):
    if os.geteuid() == 0:
        for path in [data] + [os.path.join(data, n) for n in os.listdir(data)]:
            set_immutable(path, True)
    else:
        for path in [os.path.join(data, n) for n in os.listdir(data)] + [data]:
            os.chmod(path, 0o555 if os.path.isdir(path) else 0o444)


def undo_read_only(data):
    if os.geteuid() == 0:
        for path in [data] + [os.path.join(data, n) for n in os.listdir(data)]:
            set_immutable(path, False)
    else:
        os.chmod(data, 0o755)


def damaged_database(work, data, env, package):
    with open(os.path.join(data, "maths.sqlite"), "wb") as f:
        f.write(b"these are not the records you are looking for\n" * 200)


def damaged_json(work, data, env, package):
    with open(os.path.join(data, "changeUserLayout.json"), "w") as f:
        f.write('{"user": "Amy", "image": ')
    with open(os.path.join(data, "myRate.json"), "wb") as f:
        f.write(b"\x00\xffstatus=2")


def no_audio(work, data, env, package):
    env["SDL_AUDIODRIVER"] = "tgp-no-such-driver"


def alsa_without_device(work, data, env, package):
    # ALSA, asked for a card that no machine has, writes lines of its own.
    env.update(SDL_AUDIODRIVER="alsa", ALSA_CARD="tgp-no-such-card")


def no_x_server(work, data, env, package):
    env.pop("WAYLAND_DISPLAY", None)
    env["DISPLAY"] = ":%d" % next(n for n in range(77, 1000)
                                   if not os.path.exists("/tmp/.X11-unix/X%d" % n))


def no_wayland_compositor(work, data, env, package):
    env.pop("DISPLAY", None)
    env.update(WAYLAND_DISPLAY="tgp-no-such-compositor", XDG_RUNTIME_DIR=work)


def no_fonts(work, data, env, package):
    shutil.rmtree(os.path.join(package, "fonts"))


def missing_picture(work, data, env, package):
    for variant in ("", "@2x", "@4x"):
        os.remove(os.path.join(package, "home", "timer%s.png" % variant))


CASES = [
    Case("read-only data folder", "cannot write", read_only),
    Case("damaged maths.sqlite", "maths.sqlite", damaged_database),
    # Start-up reads the remembered player, not the rating box; both stay as they are.
    Case("damaged changeUserLayout.json and myRate box", "changeUserLayout.json", damaged_json,
         keep=("maths.sqlite", "changeUserLayout.json", "myRate.json")),
    Case("no audio device", "no sound", no_audio),
    Case("ALSA without a device", "no sound", alsa_without_device),
    Case("an X display with no server", "DISPLAY", no_x_server, status=1),
    Case("a Wayland display with no compositor", "WAYLAND_DISPLAY", no_wayland_compositor,
         status=1),
    Case("no fonts", "font", no_fonts),
    Case("missing picture of home", "home/timer", missing_picture, status=1),
]


def run_case(case, binary, assets, work):
    data = os.path.join(work, "data")
    stored_data(data)
    # The game finds its package beside its binary.
    game_dir = os.path.join(work, "game")
    os.makedirs(game_dir)
    shutil.copy2(binary, game_dir)
    package = os.path.join(game_dir, "assets")
    shutil.copytree(assets, package)
    # The one condition each case sets, on a machine that may have no sound card either.
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    case.arrange(work, data, env, package)
    before = snapshot(data)

    proc = subprocess.Popen([os.path.join(game_dir, os.path.basename(binary)), "--trace",
                             "--data-dir", data], stderr=subprocess.PIPE, text=True, env=env)
    lines = []
    try:
        # Quit only once the game is fully up, however slow the machine.
        for line in proc.stderr:
            lines.append(line.rstrip("\n"))
            if line.rstrip().endswith("] first frame"):
                break
        proc.send_signal(signal.SIGTERM)
        _, rest = proc.communicate(timeout=120)
        lines += rest.splitlines()
    finally:
        if proc.poll() is None:
            proc.kill()
        if case.arrange is read_only:
            undo_read_only(data)
    after = snapshot(data)

    problems = []
    if proc.returncode != case.status:
        problems.append("ended with status %d" % proc.returncode)
    if case.status == 0 and not any(l.endswith("] first frame") for l in lines):
        problems.append("never drew its first frame")
    said = [l for l in lines if not l.startswith("[")]
    if case.expect is None and said:
        problems.append("said %r about files it does not read at start-up" % said)
    if case.expect is not None and (len(said) != 1 or case.expect not in said[0]):
        problems.append("said %r, not one line about %r" % (said, case.expect))
    for name in case.keep:
        if before.get(name) != after.get(name):
            problems.append("%s changed" % name)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--assets", required=True)
    args = parser.parse_args()
    failed = 0
    for case in CASES:
        with tempfile.TemporaryDirectory() as work:
            started = time.monotonic()
            problems = run_case(case, args.binary, args.assets, work)
            print("%-45s %s (%.1fs)" % (case.name, "ok" if not problems else "FAILED",
                                        time.monotonic() - started))
            for p in problems:
                print("    " + p)
            failed += bool(problems)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
