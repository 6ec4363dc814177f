#!/usr/bin/env python3
"""Times the start-up of a qv date job against `cat`, and prints the
median, the tenth percentile and their ratios.

    python3 bench/startup.py [QV_BINARY] [--runs K]

`qv date jd 1 1 2000` and `cat /dev/null` are started in turn, K times each
(default 1000, after 50 of each to warm the caches), with standard output
on /dev/null; each time is from posix_spawn to the child's exit. The
tenth percentile is the figure a busy machine disturbs least. The bar is
the goal of bench/goals.py on the ratio of the medians; with
QV_BENCH_RESULTS set the row is kept for bench/readme_table.py. Exit
status 0 when it ran, whatever the bar.

Beside them, when a C++ compiler is at hand, an empty C++ program that
maps the shared C++ runtime (libstdc++ and libgcc_s, as qv and its
libraries do) is started in the same turns: the part of qv's start-up
that is the loader and that runtime, which no change inside qv removes.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import goals
import results


def run_once(argv, env):
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        t = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, env, file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
        _, status = os.waitpid(pid, 0)
        elapsed = time.perf_counter() - t
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)} failed")
    return elapsed


def empty_cxx_program(folder):
    """An empty C++ program linked with the shared C++ runtime, built in
    folder; None without a compiler."""
    cxx = shutil.which("c++") or shutil.which("g++")
    if cxx is None:
        return None
    source, program = os.path.join(folder, "empty.cpp"), os.path.join(folder, "empty")
    with open(source, "w") as f:
        f.write("#include <string>\nint main(int argc, char **argv) { return std::string(argv[0]).size() == 0; }\n")
    built = subprocess.run([cxx, "-O2", source, "-o", program, "-Wl,--no-as-needed", "-lstdc++", "-lgcc_s"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return program if built.returncode == 0 else None


def main():
    args = sys.argv[1:]
    runs = 1000
    if "--runs" in args:
        i = args.index("--runs")
        runs = int(args[i + 1])
        del args[i:i + 2]
    qv = os.path.abspath(args[0] if args else "build/default/bin/qv")
    cat = shutil.which("cat")
    env = dict(os.environ, QV_PROFILE="/nonexistent/qv-bench-profile.ini")
    commands = {"qv date jd 1 1 2000": [qv, "date", "jd", "1", "1", "2000"], "cat /dev/null": [cat, os.devnull]}
    folder = tempfile.mkdtemp(prefix="qv-startup-")
    empty = empty_cxx_program(folder)
    if empty is not None:
        commands["empty C++ program"] = [empty]
    times = {name: [] for name in commands}
    for i in range(50 + runs):
        for name, argv in commands.items():
            t = run_once(argv, env)
            if i >= 50:
                times[name].append(t)

    def p10(values):
        return sorted(values)[len(values) // 10]

    print(f"start-up, {runs} interleaved runs each (ms): median, 10th percentile")
    for name, values in times.items():
        print(f"  {name:22s} {1e3 * statistics.median(values):6.2f} {1e3 * p10(values):6.2f}")
    q, c = times["qv date jd 1 1 2000"], times["cat /dev/null"]
    ratio_median = statistics.median(q) / statistics.median(c)
    ratio_p10 = p10(q) / p10(c)
    # The spread: the 10th and 90th percentiles of the ratios of the runs
    # taken in turn (the extremes of 1000 runs are the machine's, not qv's).
    pairs = sorted(x / y for x, y in zip(q, c))
    low, high = pairs[len(pairs) // 10], pairs[len(pairs) * 9 // 10]
    met = results.record("startup:cat", "qv date jd 1 1 2000 / cat /dev/null", ratio_median, low, high, "x",
                         f"{1e3 * statistics.median(q):.2f} ms against {1e3 * statistics.median(c):.2f} ms; "
                         f"spread: 10th..90th percentile of the paired runs")
    print(f"  ratio to cat: median {ratio_median:.2f}x, 10th percentile {ratio_p10:.2f}x "
          f"(bar {goals.wording('startup:cat')}: {results.verdict_word(met)})")
    if "empty C++ program" in times:
        e = times["empty C++ program"]
        print(f"  the loader and the shared C++ runtime alone (the empty C++ program): median "
              f"{statistics.median(e) / statistics.median(c):.2f}x cat, 10th percentile {p10(e) / p10(c):.2f}x")
    shutil.rmtree(folder)


if __name__ == "__main__":
    main()
