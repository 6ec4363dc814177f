#!/usr/bin/env python3
"""check_speed_table.py on small READMEs: the generated shape passes, and
each way of breaking it (a lost marker, a second table, a row without a
verdict, an old table of figures elsewhere, no date or machine) is named."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_speed_table as c  # noqa: E402

INTRO = "One `make bench` on 2026-12-21 07:50 UTC: some processor, 15 cores; load average 1.0 at the start."
TABLE = "| what | goal | median | spread | |\n|---|---|---|---|---|\n" \
        "| `date/DATE_JD / anchor/x` | <= 1.2x x | 0.96x | 0.62..1.06 | met |\n" \
        "| `bar/SETPOS_repaint_display` | <= 100 us | not measured: Xvfb is not installed | | not measured |\n"


def readme(block=INTRO + "\n\n" + TABLE, before="", after=""):
    return ("# qv\n\n" + before + "## Speed\n\n" + c.BEGIN + "\n" + block + c.END + "\n\n" + after +
            "## Quality gates\n\nno figures\n")


# (name, README text, a phrase the report must contain; None: no problem)
CASES = [
    ("the generated shape", readme(), None),
    ("no end marker", readme().replace(c.END, ""), "exactly one begin and one end marker"),
    ("two begin markers", readme() + c.BEGIN + "\n", "exactly one begin and one end marker"),
    ("outside the Speed section", readme().replace("## Speed\n", "## Elsewhere\n"), "not inside the section"),
    ("no date", readme(block=INTRO.replace("2026-12-21", "today") + "\n\n" + TABLE), "date of its run"),
    ("no load average", readme(block=INTRO.replace("load average", "load") + "\n\n" + TABLE), "load average"),
    ("two tables", readme(block=INTRO + "\n\n" + TABLE + "\ntext\n\n" + TABLE), "2 tables, not one"),
    ("old header", readme(block=INTRO + "\n\n" + TABLE.replace("| median | spread |", "| measured | |")),
     "does not start with the header"),
    ("row without verdict", readme(block=INTRO + "\n\n" + TABLE + "| `r48/add` | <= 0.25x | 0.3x | 0.2..0.4 | |\n"),
     "five cells ending in met"),
    ("row without spread", readme(block=INTRO + "\n\n" + TABLE + "| `r48/add` | <= 0.25x | 0.3x | | missed |\n"),
     "without median or spread"),
    ("a second table with verdicts", readme(after="| what | measured | |\n|---|---|---|\n| sqrt | 2.2x: not met | |\n\n"),
     "outside the generated one"),
    ("a second table that says met", readme(before="| what | figure | |\n|---|---|---|\n| decode | 0.3 ns | met |\n\n"),
     "outside the generated one"),
    ("a table without verdicts elsewhere", readme(after="| option | default |\n|---|---|\n| QV_X | ON |\n\n"), None),
]


def main():
    failed = 0
    for name, text, phrase in CASES:
        problems = c.check(text)
        ok = not problems if phrase is None else any(phrase in p for p in problems)
        if not ok:
            failed += 1
            print("%s: expected %s, got %s" % (name, repr(phrase) if phrase else "no problem", problems))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
