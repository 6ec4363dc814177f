#!/usr/bin/env python3
"""Runs qv-bench with JSON output and prints the speed of the qv libraries
next to the anchors, as ratios (ours over anchor), with each bar met or not.

    python3 bench/ratios.py [BENCH_BINARY] [extra qv-bench options...]

Times are nanoseconds per call; "net" subtracts the empty-loop baseline
(the cost of walking the input arrays) from both sides, and the bars are
judged on the net ratio. Exit status 0 when it ran (whatever the bars).
"""
import json
import os
import subprocess
import sys
import tempfile

# (ours, anchor, bar on ours/anchor, wording); bar None means for information.
PAIRS = [
    ("date/DATE_JD", "anchor/neri_schneider_to_days", 1.2, "<= 1.2x Neri-Schneider"),
    ("date/JD_DATE", "anchor/neri_schneider_from_days", 1.2, "<= 1.2x Neri-Schneider"),
    ("date/DATE_JD", "anchor/chrono_to_days", None, ""),
    ("date/JD_DATE", "anchor/chrono_from_days", None, ""),
    ("date/MAKEJDS", "anchor/strptime", 0.2, ">= 5x faster than strptime"),
    ("date/GETDATUM", "anchor/strptime", None, ""),
    ("date/MAKEJDS", "anchor/sscanf", None, ""),
    ("date/GETDATUM", "anchor/sscanf", None, ""),
    ("date/MAKEDATESTR", "anchor/to_chars_date", 1.0, "no slower than to_chars"),
    ("date/JD_DATESTR", "anchor/to_chars_date", None, ""),
    ("date/MAKEDBSTRING", "anchor/to_chars_date", None, ""),
    ("r48/add", "anchor/float128_add", 0.25, ">= 4x faster than __float128"),
    ("r48/sub", "anchor/float128_sub", None, ""),
    ("r48/mul", "anchor/float128_mul", 0.25, ">= 4x faster than __float128"),
    ("r48/div", "anchor/float128_div", 0.25, ">= 4x faster than __float128"),
    ("r48/add", "anchor/double_add", None, ""),
    ("r48/sub", "anchor/double_sub", None, ""),
    ("r48/mul", "anchor/double_mul", None, ""),
    ("r48/div", "anchor/double_div", None, ""),
    ("r48/sqrt", "anchor/glibc_sqrt", 3.0, "<= 3x glibc double"),
    ("r48/sin", "anchor/glibc_sin", 3.0, "<= 3x glibc double"),
    ("r48/cos", "anchor/glibc_cos", None, ""),
    ("r48/atan", "anchor/glibc_atan", 3.0, "<= 3x glibc double"),
    ("r48/ln", "anchor/glibc_log", 3.0, "<= 3x glibc double"),
    ("r48/exp", "anchor/glibc_exp", 3.0, "<= 3x glibc double"),
    ("calc/POWER", "anchor/glibc_pow", None, ""),
    ("calc/SINH", "anchor/glibc_sinh", None, ""),
    ("calc/TANH", "anchor/glibc_tanh", None, ""),
    ("calc/TAN", "anchor/glibc_tan", None, ""),
    ("calc/ARCSIN", "anchor/glibc_asin", None, ""),
]
ALONE = ["date/CHECK_DATE", "date/DBTOPASDATUM", "r48/cmp", "r48/round",
         "bar/SETPOS_no_repaint", "bar/SETPOS_repaint_no_device",
         "bar/SETPOS_repaint_recording", "bar/SETPOS_repaint_raster"]
BULK_BAR = 5e6  # lines per second


def run(binary, extra):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
        out = f.name
    try:
        cmd = [binary, "--benchmark_out=" + out, "--benchmark_out_format=json"] + extra
        done = subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        sys.stdout.write(done.stderr)
        with open(out) as f:
            return json.load(f)
    finally:
        os.unlink(out)


def to_ns(b):
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def main():
    args = sys.argv[1:]
    binary = args.pop(0) if args and not args[0].startswith("-") else "build/bench/bin/qv-bench"
    data = run(binary, args)
    ns = {}
    rate = {}
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        ns[b["name"]] = to_ns(b)
        if "items_per_second" in b:
            rate[b["name"]] = b["items_per_second"]
    base = ns.get("baseline/empty", 0.0)
    ctx = data.get("context", {})
    print("qv-bench on %s, %s CPUs at %s MHz; baseline (empty loop) %.2f ns"
          % (ctx.get("host_name", "?"), ctx.get("num_cpus", "?"), ctx.get("mhz_per_cpu", "?"), base))
    print()
    head = "%-22s %9s  %-32s %9s  %7s %7s  %-30s %s"
    print(head % ("ours", "ns/call", "anchor", "ns/call", "ratio", "net", "bar", ""))
    met = missed = 0
    for ours, anchor, bar, wording in PAIRS:
        if ours not in ns or anchor not in ns:
            continue
        a, b = ns[ours], ns[anchor]
        ratio = a / b
        net = max(a - base, 0.01) / max(b - base, 0.01)
        verdict = ""
        if bar is not None:
            ok = net <= bar
            verdict = "met" if ok else "MISSED"
            met += ok
            missed += not ok
        print(head % (ours, "%.2f" % a, anchor, "%.2f" % b, "%.3f" % ratio, "%.3f" % net,
                      wording, verdict))
    print()
    for name in ALONE:
        if name in ns:
            print("%-32s %12.2f ns/call" % (name, ns[name]))
    print()
    for name, r in sorted(rate.items()):
        ok = r >= BULK_BAR
        met += ok
        missed += not ok
        print("%-32s %12.2f M lines/s   bar >= %.0f M lines/s: %s"
              % (name, r / 1e6, BULK_BAR / 1e6, "met" if ok else "MISSED"))
    print()
    print("bars met: %d, missed: %d" % (met, missed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
