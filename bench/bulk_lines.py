#!/usr/bin/env python3
"""Times the bulk date commands of qv on files of 10^7 lines against `cat`
of the same file, and prints lines a second and the ratio to `cat`.

    python3 bench/bulk_lines.py [QV_BINARY] [--lines N] [--runs K]

Each command and its `cat` run in turn, K times (default 7), reading the
file from the page cache and writing to /dev/null; the figures are the
medians of the wall-clock times, with the range of the ratio, and the
ratio of the median processor times (user + system), which a machine busy
with other work disturbs less. The inputs
(random dates of the supported range, day numbers, typed texts in four
layouts) are made once in a temporary folder and removed afterwards. The
bars are the goals of bench/goals.py (lines a second, and the time against
`cat`); with QV_BENCH_RESULTS set the rows are kept for
bench/readme_table.py. Exit status 0 when it ran, whatever the bars.
"""
import datetime
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import goals
import results


def make_inputs(folder, n):
    rng = random.Random(12)
    first = datetime.date(1582, 1, 1).toordinal()
    last = datetime.date(2399, 12, 31).toordinal()
    dmy, jd, typed = [], [], []
    for i in range(n):
        o = rng.randint(first, last)
        d = datetime.date.fromordinal(o)
        dmy.append(f"{d.day} {d.month} {d.year}\n")
        jd.append(f"{o + 1721425}\n")
        layout = i % 4
        if layout == 0:
            typed.append(f"{d.day}.{d.month}.{d.year}\n")
        elif layout == 1:
            typed.append(f"{d.day:02d}.{d.month:02d}.{d.year % 100:02d}\n")
        elif layout == 2:
            typed.append(f"{d.day}/{d.month}/{d.year}\n")
        else:
            typed.append(f"{d.day:02d}.{d.month:02d}.{d.year}\n")
    paths = {}
    for name, lines in (("dmy", dmy), ("jd", jd), ("typed", typed)):
        paths[name] = os.path.join(folder, name + ".txt")
        with open(paths[name], "w") as f:
            f.write("".join(lines))
    return paths


def timed(cmd, path, env):
    """(wall-clock seconds, processor seconds: user + system) of one run."""
    with open(path, "rb") as src, open(os.devnull, "wb") as sink:
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        t = time.perf_counter()
        subprocess.run(cmd, stdin=src, stdout=sink, env=env, check=True)
        wall = time.perf_counter() - t
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        return wall, cpu


def main():
    args = sys.argv[1:]
    qv = args.pop(0) if args and not args[0].startswith("-") else "build/bench/bin/qv"
    n, runs = 10_000_000, 7
    while args:
        opt = args.pop(0)
        if opt == "--lines":
            n = int(args.pop(0))
        elif opt == "--runs":
            runs = int(args.pop(0))
        else:
            sys.exit(f"unknown option {opt}")
    folder = tempfile.mkdtemp(prefix="qv-bulk-")
    env = dict(os.environ, QV_PROFILE=os.path.join(folder, "absent.ini"))
    try:
        paths = make_inputs(folder, n)
        cases = [("jd", "dmy"), ("jdtext", "jd"), ("parse", "typed")]
        print(f"bulk: {n} lines, {runs} runs each, medians")
        print(f"{'command':18} {'lines/s':>12} {'ns/line':>8} {'cat ns/line':>11} {'x cat':>7} "
              f"{'range':>13} {'cpu x cat':>9}  bars ({goals.wording('bulk:jd:rate')}, {goals.wording('bulk:jd:cat')})")
        for sub, name in cases:
            path = paths[name]
            timed(["cat", path], path, env)  # into the page cache
            ours, cats = [], []
            for _ in range(runs):
                cats.append(timed(["cat", path], path, env))
                ours.append(timed([qv, "date", sub, "-"], path, env))
            t = statistics.median(o[0] for o in ours)
            c = statistics.median(k[0] for k in cats)
            cpu = statistics.median(o[1] for o in ours) / max(statistics.median(k[1] for k in cats), 1e-6)
            ratios = sorted(o[0] / k[0] for o, k in zip(ours, cats))
            rates = sorted(n / o[0] for o in ours)
            rate = n / t
            what = f"qv date {sub} -"
            rate_met = results.record(f"bulk:{sub}:rate", what, rate, rates[0], rates[-1], "lines/s",
                                      f"{n} lines")
            cat_met = results.record(f"bulk:{sub}:cat", what + " / cat", t / c, ratios[0], ratios[-1], "x",
                                     f"cat {c / n * 1e9:.2f} ns a line, processor time {cpu:.1f}x cat")
            verdict = "met" if rate_met and cat_met else \
                "rate met, ratio MISSED" if rate_met else "ratio met, rate MISSED" if cat_met else "MISSED"
            print(f"{what:18} {rate:12.3e} {t / n * 1e9:8.1f} {c / n * 1e9:11.2f} "
                  f"{t / c:7.1f} {ratios[0]:6.1f}-{ratios[-1]:<6.1f} {cpu:9.1f}  {verdict}")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
