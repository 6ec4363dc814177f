#!/usr/bin/env python3
"""Times `qv records --jobs N` to CSV on one file of demo-layout records
for 1, 2, 4, 8 threads and one per core, and prints a table of the input
bytes converted a second and the speed-up over one thread.

    python3 bench/records_jobs.py [QV_BINARY] [--mib M] [--runs K]

The file (M MiB, default 1024, of the demo's twelve records over and over)
is made once in a temporary folder and removed afterwards; each run reads
it from the page cache and writes the CSV to /dev/null. The thread counts
run in turn, K times (default 5), so that the machine's other work falls
on all of them alike; the figures are the medians of the wall-clock times.
The bar: at least 1.5 GB/s on 8 threads. Exit status 0 when it ran,
whatever the bar.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import results

LAYOUT = "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]"
GOAL = 1.5e9


def main(argv):
    qv, mib, runs = "build/bench/bin/qv", 1024, 5
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--mib":
            mib = int(args.pop(0))
        elif a == "--runs":
            runs = int(args.pop(0))
        else:
            qv = a
    here = os.path.dirname(os.path.abspath(__file__))
    demo = open(os.path.join(here, "..", "tools", "demo", "data", "accounts.dat"), "rb").read()
    cores = len(os.sched_getaffinity(0))
    counts = sorted({1, 2, 4, 8, cores})
    folder = tempfile.mkdtemp(prefix="qv-records-jobs.")
    try:
        path = os.path.join(folder, "demo.dat")
        chunk = demo * ((1 << 20) // len(demo))
        with open(path, "wb") as f:
            for _ in range(mib):
                f.write(chunk)
        size = os.path.getsize(path)
        env = dict(os.environ, QV_PROFILE=os.path.join(folder, "absent.ini"))
        subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)  # into the page cache
        times = {n: [] for n in counts}
        for _ in range(runs):
            for n in counts:
                start = time.perf_counter()
                subprocess.run([qv, "records", "--jobs", str(n), "--layout", LAYOUT, path],
                               stdout=subprocess.DEVNULL, env=env, check=True)
                times[n].append(time.perf_counter() - start)
        print("qv records --jobs N to CSV, %d MiB of demo records (%d cores, median of %d runs)" %
              (size >> 20, cores, runs))
        print("| threads | seconds | GB/s | speed-up |")
        print("|---|---|---|---|")
        one = statistics.median(times[1])
        for n in counts:
            t = statistics.median(times[n])
            label = "%d (all cores)" % n if n == cores else str(n)
            print("| %s | %.3f | %.2f | %.1fx |" % (label, t, size / t / 1e9, one / t))
            results.record("records/jobs%d" % n, "qv records --jobs %d to CSV" % n, size / t,
                           size / max(times[n]), size / min(times[n]), "B/s", "%d MiB, %d cores" % (size >> 20, cores))
        if 8 in times:
            rate = size / statistics.median(times[8])
            print("8 threads: %.2f GB/s, goal >= %.1f GB/s: %s" % (rate / 1e9, GOAL / 1e9,
                                                                  "met" if rate >= GOAL else "not met"))
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
