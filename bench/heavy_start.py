#!/usr/bin/env python3
"""Start to first frame of the real game on a family's records as they grow: no records,
the ten players without a race or an answer, then the heavy family's files
(bench/heavy_family.py) of 26 and 53 MB. For each: the first
start of the day (no copy made yet today) and a later start, each with the records file
out of the page cache (cold) and in it (warm). Medians of three starts, in milliseconds.

Run under an X server: bench/run starts one, or
    xvfb-run -a -s "-screen 0 1280x720x24" bench/heavy_start.py --binary build/tables-gp
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
STARTS = 3


def evict(folder):
    """The records and their copies out of the page cache, and nothing else of the machine's."""
    for root, _, files in os.walk(folder):
        for name in files:
            if "maths" in name:
                fd = os.open(os.path.join(root, name), os.O_RDONLY)
                os.fsync(fd)
                os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
                os.close(fd)


def first_frame_ms(binary, data, settle_s=0.0):
    """Milliseconds from the start to the game's first frame; the game then runs settle_s
    more seconds (the check and the day's copy) and is asked to quit."""
    started = time.monotonic()
    proc = subprocess.Popen([binary, "--trace", "--data-dir", data], stderr=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, text=True,
                            env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    ms = None
    for line in proc.stderr:
        if line.rstrip().endswith("] first frame"):
            ms = (time.monotonic() - started) * 1000
            break
    time.sleep(settle_s)
    proc.terminate()
    try:
        proc.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
    return ms


def median(values):
    values = sorted(v for v in values if v is not None)
    return values[len(values) // 2] if values else float("nan")


def measure(binary, records, work):
    """{(first of the day, cold): ms, ...} for one records file (None: no records)."""
    source = os.path.join(work, "source")
    shutil.rmtree(source, ignore_errors=True)
    os.makedirs(source)
    if records:
        shutil.copy(records, os.path.join(source, "maths.sqlite"))
    out = {}
    for first_of_day in (True, False):
        for cold in (True, False):
            times = []
            for _ in range(STARTS):
                data = os.path.join(work, "data")
                shutil.rmtree(data, ignore_errors=True)
                shutil.copytree(source, data)
                if not first_of_day:
                    # Today's copy made by a start before, given time to finish.
                    first_frame_ms(binary, data, settle_s=3.0)
                if cold:
                    evict(data)
                times.append(first_frame_ms(binary, data))
            out[(first_of_day, cold)] = median(times)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--name", default="tables-gp")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="tgp-heavy-")
    try:
        files = [("no records", None)]
        for scale in (0, 1, 2):
            folder = os.path.join(work, "family-%d" % scale)
            os.makedirs(folder)
            path = os.path.join(folder, "maths.sqlite")
            subprocess.run([sys.executable, os.path.join(HERE, "heavy_family.py"), "--out", path,
                            "--scale", str(scale)], check=True, stdout=subprocess.DEVNULL)
            size = os.path.getsize(path) / 1048576.0
            files.append(("%.0f MB" % size if scale else "players", path))
        print("%-12s %-10s %14s %14s %14s %14s" % (
            args.name, "records", "1st/day cold", "1st/day warm", "later cold", "later warm"))
        rows = []
        for label, path in files:
            t = measure(args.binary, path, work)
            rows.append(t)
            print("%-12s %-10s %14.0f %14.0f %14.0f %14.0f" % (
                args.name, label, t[(True, True)], t[(True, False)], t[(False, True)],
                t[(False, False)]))
        empty = rows[1]
        for (label, _), t in zip(files[2:], rows[2:]):
            print("%-12s %-10s first start of the day / players only: cold %.2f, warm %.2f "
                  "(goal <= 1.2)" % (args.name, label, t[(True, True)] / empty[(True, True)],
                                     t[(True, False)] / empty[(True, False)]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
