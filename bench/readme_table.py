#!/usr/bin/env python3
"""Writes the README's Speed table from the rows of one `make bench` run.

    python3 bench/readme_table.py begin RESULTS
    python3 bench/readme_table.py table RESULTS > speed.md
    python3 bench/readme_table.py readme speed.md README.md

`begin` empties RESULTS and notes the date, the machine (processor model,
cores) and the load average; the bench scripts then append their rows to it
(QV_BENCH_RESULTS, bench/results.py). `table` notes the load average at the
end and prints the table, one row for each goal of bench/goals.py that was
measured, in the order of the goals, with the median, the spread (lowest
and highest run, or of the paired ratios) and met or missed; rows that could
not run say why, and goals without a case in the run are named after the
table. `readme` puts such a table in place of the text between the
README's two speed-table markers.
"""
import datetime
import json
import os
import sys

import goals

BEGIN = "<!-- speed table: begin, written by bench/readme_table.py from one make bench run -->"
END = "<!-- speed table: end -->"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown processor"


def begin(path):
    context = {"kind": "context", "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
               "cpu": cpu_model(), "cores": os.cpu_count(), "load_begin": os.getloadavg()[0]}
    with open(path, "w") as f:
        f.write(json.dumps(context) + "\n")


def figure(value, unit):
    if unit == "x":
        return "%.2fx" % value
    if unit == "ns":
        return "%.1f us" % (value / 1e3) if value >= 1e3 else "%.2f ns" % value
    if unit == "lines/s":
        return "%.1f M lines/s" % (value / 1e6)
    if unit == "B/s":
        return "%.0f MB/s" % (value / 1e6)
    return "%g %s" % (value, unit)


def spread(row):
    unit = row["unit"]
    if unit == "x":
        return "%.2f..%.2f" % (row["low"], row["high"])
    if unit == "ns":
        if row["high"] >= 1e3:
            return "%.1f..%.1f us" % (row["low"] / 1e3, row["high"] / 1e3)
        return "%.2f..%.2f" % (row["low"], row["high"])
    if unit == "lines/s":
        return "%.1f..%.1f M" % (row["low"] / 1e6, row["high"] / 1e6)
    if unit == "B/s":
        return "%.0f..%.0f" % (row["low"] / 1e6, row["high"] / 1e6)
    return "%g..%g" % (row["low"], row["high"])


def cell(text):
    return str(text).replace("|", "\\|")


def table(path):
    context, rows, skipped = {}, {}, {}
    with open(path) as f:
        for line in f:
            item = json.loads(line)
            if item["kind"] == "context":
                context = item
            elif item["kind"] == "row":
                rows[item["key"]] = item
            elif item["kind"] == "skipped":
                skipped[item["key"]] = item
    load_end = os.getloadavg()[0]
    out = []
    out.append("One `make bench` on %s: %s, %s cores; load average %.1f at the start and %.1f at the end."
               % (context.get("date", "an unknown date"), context.get("cpu", "unknown processor"),
                  context.get("cores", "?"), context.get("load_begin", float("nan")), load_end))
    out.append("Medians of the interleaved runs, with the spread (lowest..highest run, or of the paired")
    out.append("ratios); ratios are net of the empty loop.")
    out.append("")
    out.append("| what | goal | median | spread | |")
    out.append("|---|---|---|---|---|")
    met = missed = 0
    unmeasured = []
    for key, (_, _, wording) in goals.GOALS.items():
        if key in rows:
            row = rows[key]
            verdict = "met" if row["met"] else "missed"
            met += row["met"]
            missed += not row["met"]
            median = figure(row["median"], row["unit"])
            if row.get("detail"):
                median += " (%s)" % row["detail"]
            out.append("| %s | %s | %s | %s | %s |" % (cell("`%s`" % row["what"]), cell(wording), cell(median),
                                                       cell(spread(row)), verdict))
        elif key in skipped:
            out.append("| %s | %s | not measured: %s | | not measured |"
                       % (cell("`%s`" % skipped[key]["what"]), cell(wording), cell(skipped[key]["reason"])))
        else:
            unmeasured.append(key)
    out.append("")
    out.append("%d goals met, %d missed." % (met, missed))
    if unmeasured:
        out.append("Goals with no case in this run: %s." % ", ".join("`%s`" % k for k in unmeasured))
    return "\n".join(out) + "\n"


def write_readme(readme, text):
    with open(readme) as f:
        old = f.read()
    if old.count(BEGIN) != 1 or old.count(END) != 1 or old.index(BEGIN) > old.index(END):
        sys.exit("%s: needs exactly one pair of speed-table markers" % readme)
    head, rest = old.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(readme, "w") as f:
        f.write(head + BEGIN + "\n" + text + END + tail)


def main():
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "begin":
        begin(args[1])
    elif len(args) == 2 and args[0] == "table":
        sys.stdout.write(table(args[1]))
    elif len(args) == 3 and args[0] == "readme":
        with open(args[1]) as f:
            write_readme(args[2], f.read())
    else:
        sys.exit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main())
