"""The rows a bench script measured, kept for bench/readme_table.py.

When QV_BENCH_RESULTS names a file, every row a script prints with a goal
(and every row it prints for information) is also appended to it as one
JSON object a line: the goal's key, what was measured, the median and the
spread (lowest, highest) in the row's unit, and met (true, false, or null
for a row without a goal). Without QV_BENCH_RESULTS nothing is written.
"""
import json
import os

import goals


def record(key, what, median, low, high, unit, detail=""):
    """Appends one measured row; returns its verdict (None without a goal)."""
    met = goals.verdict(key, median)
    path = os.environ.get("QV_BENCH_RESULTS")
    if path:
        row = {"kind": "row", "key": key, "what": what, "median": median, "low": low, "high": high,
               "unit": unit, "detail": detail, "met": met}
        with open(path, "a") as f:
            f.write(json.dumps(row) + "\n")
    return met


def note(key, what, reason):
    """Appends a row that was not measured, with the reason."""
    path = os.environ.get("QV_BENCH_RESULTS")
    if path:
        with open(path, "a") as f:
            f.write(json.dumps({"kind": "skipped", "key": key, "what": what, "reason": reason}) + "\n")


def verdict_word(met):
    return "" if met is None else ("met" if met else "MISSED")
