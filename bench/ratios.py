#!/usr/bin/env python3
"""Runs qv-bench with JSON output and prints the speed of the qv libraries
next to the anchors, as ratios (ours over anchor), with each bar met or not.

    python3 bench/ratios.py [BENCH_BINARY] [extra qv-bench options...]

Times are nanoseconds per call; "net" subtracts the empty-loop baseline
(the cost of walking the input arrays) from both sides. qv-bench runs each
case several times, interleaved at random with every other case's runs;
the i-th run of a case is paired with the i-th run of its anchor (and of
the baseline), each pair gives a ratio, and the table shows the medians of
the times, the median ratio, the median net ratio and the spread of the
net ratios (lowest..highest). A bar is met only when the median net ratio
holds. The bars are the goals of bench/goals.py; with QV_BENCH_RESULTS
set, every row is also kept for bench/readme_table.py (bench/results.py).

The X-display case runs in a second qv-bench of its own, under a private
Xvfb on a Unix socket that this script starts and stops, so that the case
keeps one connection for all its runs and no other case draws into X
windows; without Xvfb the row says why it was not measured. Exit status 0
when it ran (whatever the bars).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

import goals
import results

# (ours, anchor): the pairs printed, in this order; the bars are the goals
# of bench/goals.py, and every pair with a goal is printed whether listed
# here or not.
PAIRS = [
    ("date/DATE_JD", "anchor/neri_schneider_to_days"),
    ("date/JD_DATE", "anchor/neri_schneider_from_days"),
    ("date/DATE_JD", "anchor/chrono_to_days"),
    ("date/JD_DATE", "anchor/chrono_from_days"),
    ("date/MAKEJDS", "anchor/strptime_jd"),
    ("date/MAKEJDS", "anchor/sse41_fixed_scan_jd"),
    ("date/MAKEJDS_junk255", "date/MAKEJDS"),
    ("date/MAKEJDS_portable", "date/MAKEJDS"),
    ("date/MAKEJDS", "anchor/strptime"),
    ("date/GETDATUM", "anchor/strptime"),
    ("date/MAKEJDS", "anchor/sscanf"),
    ("date/GETDATUM", "anchor/sscanf"),
    ("date/MAKEDATESTR", "anchor/to_chars_date"),
    ("date/MAKEDATESTR", "anchor/digit_pairs_date"),
    ("date/MAKEDATESTRING", "anchor/digit_pairs_date"),
    ("date/JD_DATESTR", "anchor/digit_pairs_jd"),
    ("date/JD_DATESTR", "anchor/to_chars_date"),
    ("date/MAKEDBSTRING", "anchor/to_chars_date"),
    ("date_text/MAKEDATESTR_plan/0", "anchor/digit_pairs_date_inline"),
    ("date_text/MAKEDATESTR_plan/1", "anchor/digit_pairs_date_inline"),
    ("date_text/MAKEDATESTR_plan/2", "anchor/digit_pairs_date_inline"),
    ("date_text/MAKEDATESTRING_plan/0", "anchor/digit_pairs_date_inline"),
    ("date_text/MAKEDATESTR_cut5", "date/MAKEDATESTR"),
    ("date_text/MAKEDATESTRING_two_digit_year", "date/MAKEDATESTRING"),
    ("r48/add", "anchor/float128_add"),
    ("r48/sub", "anchor/float128_sub"),
    ("r48/mul", "anchor/float128_mul"),
    ("r48/div", "anchor/float128_div"),
    ("r48/add", "anchor/double_add"),
    ("r48/sub", "anchor/double_sub"),
    ("r48/mul", "anchor/double_mul"),
    ("r48/div", "anchor/double_div"),
    ("r48/sqrt", "anchor/glibc_sqrt"),
    ("r48/sin", "anchor/glibc_sin"),
    ("r48/cos", "anchor/glibc_cos"),
    ("r48/atan", "anchor/glibc_atan"),
    ("r48/ln", "anchor/glibc_log"),
    ("r48/exp", "anchor/glibc_exp"),
    ("calc/LOG", "anchor/glibc_log10"),
    ("calc/POWER", "anchor/glibc_pow"),
    ("calc/SINH", "anchor/glibc_sinh"),
    ("calc/COSH", "anchor/glibc_cosh"),
    ("calc/TANH", "anchor/glibc_tanh"),
    ("calc/TAN", "anchor/glibc_tan"),
    ("calc/ARCSIN", "anchor/glibc_asin"),
]
ALONE = ["date/FIRSTJD", "date/CHECK_DATE", "date/DBTOPASDATUM", "r48/cmp", "r48/round",
         "bar/SETPOS_no_repaint", "bar/SETPOS_repaint_no_device",
         "bar/SETPOS_repaint_recording"]
# Measurements with a bar of their own, in ns per call: a repaint of a
# 200 x 20 bar on the raster device, and presented in an X window with the
# round trip to the server (a private Xvfb that this script starts).
TIME_ROWS = ["bar/SETPOS_repaint_raster", "bar/SETPOS_repaint_display"]
DISPLAY_CASE = "bar/SETPOS_repaint_display"

# Array forms of libqvdata: each case converts a whole array per iteration
# (its counter "values"), so times are per value. The cases with a bar of
# their own, then (ours, anchor) pairs.
DATA_ROWS = ["data/decode_array", "data/encode_array", "data/DATE_JD_array", "data/JD_DATE_array",
             "data/MAKEJDS_array"]
DATA_PAIRS = [
    ("data/decode_array_large", "anchor/memcpy_same_bytes_large"),
    ("data/decode_array", "anchor/memcpy_same_bytes"),
    ("data/decode_array", "data/decode_array_scalar"),
    ("data/decode_array", "data/decode_single_calls"),
    ("data/encode_array", "data/encode_array_scalar"),
    ("data/encode_array", "data/encode_single_calls"),
    ("data/DATE_JD_array", "data/DATE_JD_array_scalar"),
    ("data/DATE_JD_array", "data/DATE_JD_single_calls"),
    ("data/DATE_JD_array", "anchor/neri_schneider_inline_to_days"),
    ("data/JD_DATE_array", "data/JD_DATE_array_scalar"),
    ("data/JD_DATE_array", "data/JD_DATE_single_calls"),
    ("data/JD_DATE_array", "anchor/neri_schneider_inline_from_days"),
    ("data/MAKEJDS_array", "data/MAKEJDS_single_calls"),
]

def pair_row(ns, base_runs, ours, anchor, net_of_baseline=True):
    """Prints and records one pair of cases; returns its verdict."""
    a, b = paired(ns[ours], ns[anchor])
    base = [base_runs[i] if i < len(base_runs) else median(base_runs) for i in range(len(a))]
    ratios = [x / y for x, y in zip(a, b)]
    if net_of_baseline:
        nets = [max(x - z, 0.01) / max(y - z, 0.01) for x, y, z in zip(a, b, base)]
    else:
        nets = ratios
    net = median(nets)
    key = ours + "|" + anchor
    met = results.record(key, "%s / %s" % (ours, anchor), net, min(nets), max(nets), "x",
                         "%.2f ns, anchor %.2f ns" % (median(a), median(b)))
    print(PAIR_HEAD % (ours, "%.2f" % median(a), anchor, "%.2f" % median(b), "%.3f" % median(ratios),
                       "%.3f" % net, "%.3f..%.3f" % (min(nets), max(nets)), goals.wording(key),
                       results.verdict_word(met)))
    return met


PAIR_HEAD = "%-26s %9s  %-32s %9s  %7s %7s  %-13s  %-34s %s"


def ordered_pairs(listed, ns, prefixes):
    """The listed pairs, then every other pair with a goal whose cases ran."""
    out = [p for p in listed if p[0] in ns and p[1] in ns]
    for key in goals.GOALS:
        if "|" not in key:
            continue
        ours, anchor = key.split("|", 1)
        if ours.startswith(prefixes) and ours in ns and anchor in ns and (ours, anchor) not in out:
            out.append((ours, anchor))
    return out


def data_tables(ns, values, tally):
    """The array forms: ns and M values/s per value, bars, and ratios to
    their anchors."""
    per = {k: [t / values[k] for t in v] for k, v in ns.items() if values.get(k)}
    if not per:
        return
    print("%-32s %10s %12s %-15s   %-30s %s" % ("array form", "ns/value", "M values/s", "spread", "bar", ""))
    for name in DATA_ROWS:
        if name not in per:
            continue
        v = per[name]
        m = median(v)
        met = results.record(name, name, m, min(v), max(v), "ns", "%.1f M values/s" % (1e3 / m))
        tally(met)
        print("%-32s %10.3f %12.1f %-15s   %-30s %s" % (name, m, 1e3 / m, "%.3f..%.3f" % (min(v), max(v)),
                                                   goals.wording(name), results.verdict_word(met)))
    print()
    print(PAIR_HEAD % ("ours", "ns/value", "anchor", "ns/value", "ratio", "ratio", "spread", "bar", ""))
    for ours, anchor in ordered_pairs(DATA_PAIRS, per, ("data/",)):
        tally(pair_row(per, [0.0], ours, anchor, net_of_baseline=False))
    print()


def run(binary, extra, env=None):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as f:
        out = f.name
    try:
        cmd = [binary, "--benchmark_out=" + out, "--benchmark_out_format=json"] + extra
        done = subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              env=env)
        sys.stdout.write(done.stderr)
        with open(out) as f:
            return json.load(f)
    finally:
        os.unlink(out)


def start_xvfb():
    """A private Xvfb on a display number it picks itself, listening on its
    Unix socket only: (process, display name), or (None, reason)."""
    xvfb = shutil.which("Xvfb")
    if xvfb is None:
        return None, "Xvfb is not installed"
    read_end, write_end = os.pipe()
    proc = subprocess.Popen([xvfb, "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "640x480x24"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        proc.wait()
        return None, "Xvfb did not start"
    return proc, ":" + number


def run_display_case(binary, extra):
    """The X-display case alone under a private Xvfb: (benchmarks, reason)."""
    proc, display = start_xvfb()
    if proc is None:
        return [], display
    try:
        env = dict(os.environ, DISPLAY=display)
        data = run(binary, ["--benchmark_filter=^%s$" % DISPLAY_CASE] + extra, env)
        return data["benchmarks"], None
    finally:
        proc.terminate()
        proc.wait()


def to_ns(b):
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def median(values):
    v = sorted(values)
    n = len(v)
    return v[n // 2] if n % 2 else 0.5 * (v[n // 2 - 1] + v[n // 2])


def paired(a, b):
    """The runs of two cases paired by repetition index (the shorter count)."""
    n = min(len(a), len(b))
    return a[:n], b[:n]


def main():
    args = sys.argv[1:]
    binary = args.pop(0) if args and not args[0].startswith("-") else "build/bench/bin/qv-bench"
    filtered = any(a.startswith("--benchmark_filter") for a in args)
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    main_args = args if filtered else ["--benchmark_filter=-^%s$" % DISPLAY_CASE] + args
    data = run(binary, main_args, env)
    display_reason = None
    if not filtered:
        extra, display_reason = run_display_case(binary, args)
        data["benchmarks"] += extra
    runs = {}   # name -> ns per call of each repetition, in repetition order
    rates = {}  # name -> items per second of each repetition
    values = {}  # name -> values converted per iteration (array forms)
    byte_rates = {}  # name -> bytes per second of each repetition
    skipped = {}  # name -> why the case did not run
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            skipped[b["name"].split("/repeats:")[0]] = b.get("error_message", "")
            continue
        if b.get("run_type", "iteration") != "iteration":
            continue
        index = b.get("repetition_index", 0)
        runs.setdefault(b["name"], []).append((index, to_ns(b)))
        if "values" in b:
            values[b["name"]] = b["values"]
        if "items_per_second" in b:
            rates.setdefault(b["name"], []).append((index, b["items_per_second"]))
        if "bytes_per_second" in b:
            byte_rates.setdefault(b["name"], []).append(b["bytes_per_second"])
    ns = {k: [t for _, t in sorted(v)] for k, v in runs.items()}
    rate = {k: [r for _, r in sorted(v)] for k, v in rates.items()}
    base_runs = ns.get("baseline/empty", [0.0])
    ctx = data.get("context", {})
    reps = max((len(v) for v in ns.values()), default=0)
    print("qv-bench on %s, %s CPUs at %s MHz; %d interleaved runs of each case; baseline (empty loop) %.2f ns"
          % (ctx.get("host_name", "?"), ctx.get("num_cpus", "?"), ctx.get("mhz_per_cpu", "?"), reps,
             median(base_runs)))
    print()
    count = {"met": 0, "missed": 0}

    def tally(met):
        if met is not None:
            count["met" if met else "missed"] += 1

    print(PAIR_HEAD % ("ours", "ns/call", "anchor", "ns/call", "ratio", "net", "net spread", "bar", ""))
    for ours, anchor in ordered_pairs(PAIRS, ns, ("date", "r48", "calc", "anchor", "records", "bar", "text")):
        if ours.startswith("records/"):
            continue
        tally(pair_row(ns, base_runs, ours, anchor))
    print()
    for name in ALONE:
        if name in ns:
            v = ns[name]
            print("%-32s %12.2f ns/call (%.2f..%.2f)" % (name, median(v), min(v), max(v)))
    print()
    for name in TIME_ROWS:
        if name in ns:
            v = ns[name]
            m = median(v)
            met = results.record(name, name, m, min(v), max(v), "ns")
            tally(met)
            print("%-32s %12.2f ns/call (%.2f..%.2f)   bar %s: %s"
                  % (name, m, min(v), max(v), goals.wording(name), results.verdict_word(met)))
        else:
            why = skipped.get(name) or (display_reason if name == DISPLAY_CASE else None) or "not run"
            results.note(name, name, why)
            print("%-32s not measured: %s" % (name, why))
    print()
    for name, r in sorted(rate.items()):
        if name.startswith("records/"):
            continue
        m = median(r)
        key = "rate:" + name
        met = results.record(key, name, m, min(r), max(r), "lines/s")
        tally(met)
        print("%-32s %12.2f M lines/s (%.2f..%.2f)   bar %s: %s"
              % (name, m / 1e6, min(r) / 1e6, max(r) / 1e6, goals.wording(key), results.verdict_word(met)))
    # The record converter on the demo's layout: records to text, and the
    # share of the CSV time that goes to reading the fields.
    if "records/csv" in byte_rates:
        print()
        v = byte_rates["records/csv"]
        csv = median(v)
        met = results.record("records/csv", "records/csv", csv, min(v), max(v), "B/s")
        tally(met)
        print("%-32s %12.1f MB/s (%.1f..%.1f)   bar %s: %s"
              % ("records/csv", csv / 1e6, min(v) / 1e6, max(v) / 1e6, goals.wording("records/csv"),
                 results.verdict_word(met)))
        if "records/json" in byte_rates:
            a, b = paired(byte_rates["records/json"], v)
            times = [y / x for x, y in zip(a, b)]  # JSON time over CSV time, run by run
            key = "records/json|records/csv"
            met = results.record(key, "records/json / records/csv", median(times), min(times), max(times), "x")
            tally(met)
            print("%-32s %12.1f MB/s   time %.2fx CSV (%.2f..%.2f), bar %s: %s"
                  % ("records/json", median(a) / 1e6, median(times), min(times), max(times), goals.wording(key),
                     results.verdict_word(met)))
        if "records/fields" in byte_rates:
            fields = median(byte_rates["records/fields"])
            print("%-32s %12.1f MB/s   reading fields %.0f%% of the CSV time, writing text %.0f%%"
                  % ("records/fields", fields / 1e6, 100 * csv / fields, 100 - 100 * csv / fields))
        if "records/reals" in rate:
            each = [1e9 / x for x in rate["records/reals"]]
            m = median(each)
            met = results.record("records/reals", "records/reals", m, min(each), max(each), "ns")
            tally(met)
            print("%-32s %12.1f ns   per shortest decimal (%.1f..%.1f), %.0f%% of the CSV time, bar %s: %s"
                  % ("records/reals", m, min(each), max(each), 100 * (2 * m) / (32 * 1e9 / csv),
                     goals.wording("records/reals"), results.verdict_word(met)))
    print()
    data_tables(ns, values, tally)
    print("bars met: %d, missed: %d" % (count["met"], count["missed"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
