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
holds. Exit status 0 when it ran (whatever the bars).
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
    ("date/MAKEJDS", "anchor/strptime_jd", 0.3, "<= 0.3x strptime + day number"),
    ("date/MAKEJDS", "anchor/sse41_fixed_scan_jd", 1.0, "no slower than SSE4.1 fixed scan"),
    ("date/MAKEJDS_junk255", "date/MAKEJDS", 2.0, "<= 2x its cost on short texts"),
    ("date/MAKEJDS_portable", "date/MAKEJDS", None, ""),
    ("date/MAKEJDS", "anchor/strptime", None, ""),
    ("date/GETDATUM", "anchor/strptime", None, ""),
    ("date/MAKEJDS", "anchor/sscanf", None, ""),
    ("date/GETDATUM", "anchor/sscanf", None, ""),
    ("date/MAKEDATESTR", "anchor/to_chars_date", 1.0, "no slower than to_chars"),
    ("date/MAKEDATESTR", "anchor/digit_pairs_date", 1.2, "<= 1.2x digit-pair formatter"),
    ("date/MAKEDATESTRING", "anchor/digit_pairs_date", 1.2, "<= 1.2x digit-pair formatter"),
    ("date/JD_DATESTR", "anchor/digit_pairs_jd", 1.2, "<= 1.2x digit pairs of a day number"),
    ("date/JD_DATESTR", "anchor/to_chars_date", None, ""),
    ("date/MAKEDBSTRING", "anchor/to_chars_date", None, ""),
    ("date_text/MAKEDATESTR_plan/0", "anchor/digit_pairs_date_inline", None, ""),
    ("date_text/MAKEDATESTR_plan/1", "anchor/digit_pairs_date_inline", None, ""),
    ("date_text/MAKEDATESTR_plan/2", "anchor/digit_pairs_date_inline", None, ""),
    ("date_text/MAKEDATESTRING_plan/0", "anchor/digit_pairs_date_inline", None, ""),
    ("date_text/MAKEDATESTR_cut5", "date/MAKEDATESTR", None, ""),
    ("date_text/MAKEDATESTRING_two_digit_year", "date/MAKEDATESTRING", None, ""),
    ("r48/add", "anchor/float128_add", 0.25, ">= 4x faster than __float128"),
    ("r48/sub", "anchor/float128_sub", None, ""),
    ("r48/mul", "anchor/float128_mul", 0.25, ">= 4x faster than __float128"),
    ("r48/div", "anchor/float128_div", 0.25, ">= 4x faster than __float128"),
    ("r48/add", "anchor/double_add", None, ""),
    ("r48/sub", "anchor/double_sub", None, ""),
    ("r48/mul", "anchor/double_mul", None, ""),
    ("r48/div", "anchor/double_div", None, ""),
    ("r48/sqrt", "anchor/glibc_sqrt", 1.5, "<= 1.5x glibc double"),
    ("r48/sin", "anchor/glibc_sin", 1.5, "<= 1.5x glibc double"),
    ("r48/cos", "anchor/glibc_cos", None, ""),
    ("r48/atan", "anchor/glibc_atan", 1.5, "<= 1.5x glibc double"),
    ("r48/ln", "anchor/glibc_log", 1.5, "<= 1.5x glibc double"),
    ("r48/exp", "anchor/glibc_exp", 1.5, "<= 1.5x glibc double"),
    ("calc/LOG", "anchor/glibc_log10", 3.0, "<= 3x glibc log10"),
    ("calc/POWER", "anchor/glibc_pow", 3.0, "<= 3x glibc pow"),
    ("calc/SINH", "anchor/glibc_sinh", 3.0, "<= 3x glibc sinh"),
    ("calc/COSH", "anchor/glibc_cosh", 3.0, "<= 3x glibc cosh"),
    ("calc/TANH", "anchor/glibc_tanh", 3.0, "<= 3x glibc tanh"),
    ("calc/TAN", "anchor/glibc_tan", 3.0, "<= 3x glibc tan"),
    ("calc/ARCSIN", "anchor/glibc_asin", 3.0, "<= 3x glibc asin"),
]
ALONE = ["date/FIRSTJD", "date/CHECK_DATE", "date/DBTOPASDATUM", "r48/cmp", "r48/round",
         "bar/SETPOS_no_repaint", "bar/SETPOS_repaint_no_device",
         "bar/SETPOS_repaint_recording", "bar/SETPOS_repaint_raster"]
BULK_BAR = 5e6  # lines per second
# Measurements with a bar of their own, in ns per call: a repaint of a
# 200 x 20 bar on the raster device, and presented in an X window with the
# round trip to the server (measured only when DISPLAY names one).
TIME_BARS = [("bar/SETPOS_repaint_raster", 10000.0, "<= 10 us"),
             ("bar/SETPOS_repaint_display", 100000.0, "<= 100 us, X server and back")]
RECORDS_BAR = 300e6  # bytes of records per second to CSV

# Array forms of libqvdata: each case converts a whole array per iteration
# (its counter "values"), so times are per value. (case, bar on ns per
# value, wording); then (ours, anchor, bar on the time ratio, wording).
DATA_BARS = [
    ("data/decode_array", 1.0, ">= 1000 M values/s in cache"),
    ("data/encode_array", 1 / 0.3, ">= 300 M values/s"),
    ("data/DATE_JD_array", 1.0, "<= 1 ns a date"),
    ("data/JD_DATE_array", 1.5, "<= 1.5 ns a date"),
    ("data/MAKEJDS_array", 6.0, "<= 6 ns a text"),
]
DATA_PAIRS = [
    ("data/decode_array_large", "anchor/memcpy_same_bytes_large", 1 / 0.7, ">= 0.7x memcpy, 10^8 values"),
    ("data/decode_array", "anchor/memcpy_same_bytes", None, ""),
    ("data/decode_array", "data/decode_array_scalar", None, ""),
    ("data/decode_array", "data/decode_single_calls", None, ""),
    ("data/encode_array", "data/encode_array_scalar", None, ""),
    ("data/encode_array", "data/encode_single_calls", None, ""),
    ("data/DATE_JD_array", "data/DATE_JD_array_scalar", None, ""),
    ("data/DATE_JD_array", "data/DATE_JD_single_calls", None, ""),
    ("data/DATE_JD_array", "anchor/neri_schneider_inline_to_days", None, ""),
    ("data/JD_DATE_array", "data/JD_DATE_array_scalar", None, ""),
    ("data/JD_DATE_array", "data/JD_DATE_single_calls", None, ""),
    ("data/JD_DATE_array", "anchor/neri_schneider_inline_from_days", None, ""),
    ("data/MAKEJDS_array", "data/MAKEJDS_single_calls", None, ""),
]


def data_tables(ns, values):
    """The array forms: ns and M values/s per value, bars, and ratios to
    their anchors. Returns (met, missed)."""
    per = {k: [t / values[k] for t in v] for k, v in ns.items() if values.get(k)}
    if not per:
        return 0, 0
    met = missed = 0
    print("%-32s %10s %12s   %-30s %s" % ("array form", "ns/value", "M values/s", "bar", ""))
    for name, bar, wording in DATA_BARS:
        if name not in per:
            continue
        m = median(per[name])
        ok = m <= bar
        met += ok
        missed += not ok
        print("%-32s %10.3f %12.1f   %-30s %s" % (name, m, 1e3 / m, wording, "met" if ok else "MISSED"))
    print()
    head = "%-26s %9s  %-38s %9s  %7s  %-13s  %-28s %s"
    print(head % ("ours", "ns/value", "anchor", "ns/value", "ratio", "spread", "bar", ""))
    for ours, anchor, bar, wording in DATA_PAIRS:
        if ours not in per or anchor not in per:
            continue
        a, b = paired(per[ours], per[anchor])
        ratios = [x / y for x, y in zip(a, b)]
        r = median(ratios)
        verdict = ""
        if bar is not None:
            ok = r <= bar
            verdict = "met" if ok else "MISSED"
            met += ok
            missed += not ok
        print(head % (ours, "%.3f" % median(a), anchor, "%.3f" % median(b), "%.3f" % r,
                      "%.3f..%.3f" % (min(ratios), max(ratios)), wording, verdict))
    print()
    return met, missed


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
    data = run(binary, args)
    runs = {}   # name -> ns per call of each repetition, in repetition order
    rates = {}  # name -> items per second of each repetition
    values = {}  # name -> values converted per iteration (array forms)
    byte_rates = {}  # name -> bytes per second of each repetition
    for b in data["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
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
    head = "%-22s %9s  %-30s %9s  %7s %7s  %-13s  %-32s %s"
    print(head % ("ours", "ns/call", "anchor", "ns/call", "ratio", "net", "net spread", "bar", ""))
    met = missed = 0
    for ours, anchor, bar, wording in PAIRS:
        if ours not in ns or anchor not in ns:
            continue
        a, b = paired(ns[ours], ns[anchor])
        base = [base_runs[i] if i < len(base_runs) else median(base_runs) for i in range(len(a))]
        ratios = [x / y for x, y in zip(a, b)]
        nets = [max(x - z, 0.01) / max(y - z, 0.01) for x, y, z in zip(a, b, base)]
        net = median(nets)
        verdict = ""
        if bar is not None:
            ok = net <= bar
            verdict = "met" if ok else "MISSED"
            met += ok
            missed += not ok
        print(head % (ours, "%.2f" % median(a), anchor, "%.2f" % median(b), "%.3f" % median(ratios),
                      "%.3f" % net, "%.3f..%.3f" % (min(nets), max(nets)), wording, verdict))
    print()
    for name in ALONE:
        if name in ns:
            v = ns[name]
            print("%-32s %12.2f ns/call (%.2f..%.2f)" % (name, median(v), min(v), max(v)))
    print()
    for name, limit, wording in TIME_BARS:
        if name in ns:
            v = ns[name]
            m = median(v)
            ok = m <= limit
            met += ok
            missed += not ok
            print("%-32s %12.2f ns/call (%.2f..%.2f)   bar %s (%.2fx of it): %s"
                  % (name, m, min(v), max(v), wording, m / limit, "met" if ok else "MISSED"))
        else:
            print("%-32s not measured (no display)" % name)
    print()
    for name, r in sorted(rate.items()):
        m = median(r)
        ok = m >= BULK_BAR
        met += ok
        missed += not ok
        print("%-32s %12.2f M lines/s (%.2f..%.2f)   bar >= %.0f M lines/s: %s"
              % (name, m / 1e6, min(r) / 1e6, max(r) / 1e6, BULK_BAR / 1e6, "met" if ok else "MISSED"))
    # The record converter on the demo's layout: records to text, and the
    # share of the CSV time that goes to reading the fields.
    if "records/csv" in byte_rates:
        print()
        csv = median(byte_rates["records/csv"])
        ok = csv >= RECORDS_BAR
        met += ok
        missed += not ok
        print("%-32s %12.1f MB/s   bar >= %.0f MB/s: %s"
              % ("records/csv", csv / 1e6, RECORDS_BAR / 1e6, "met" if ok else "MISSED"))
        if "records/json" in byte_rates:
            json_rate = median(byte_rates["records/json"])
            ok = csv / json_rate <= 1.5
            met += ok
            missed += not ok
            print("%-32s %12.1f MB/s   time %.2fx CSV, bar <= 1.5x: %s"
                  % ("records/json", json_rate / 1e6, csv / json_rate, "met" if ok else "MISSED"))
        if "records/fields" in byte_rates:
            fields = median(byte_rates["records/fields"])
            print("%-32s %12.1f MB/s   reading fields %.0f%% of the CSV time, writing text %.0f%%"
                  % ("records/fields", fields / 1e6, 100 * csv / fields, 100 - 100 * csv / fields))
        if "records/reals" in rate:
            reals = median(rate["records/reals"])
            print("%-32s %12.1f ns   per shortest decimal, %.0f%% of the CSV time"
                  % ("records/reals", 1e9 / reals, 100 * (2 * 1e9 / reals) / (32 * 1e9 / csv)))
    print()
    m, x = data_tables(ns, values)
    met += m
    missed += x
    print("bars met: %d, missed: %d" % (met, missed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
