#!/usr/bin/env python3
"""The README's figures of speed are one generated table.

    check_speed_table.py README.md

Checks the shape, not the numbers: the Speed section holds exactly one pair
of the markers bench/readme_table.py writes between, and between them one
table with the date, the machine and the load average above it, whose rows
each name a goal, a median, a spread and met, missed or not measured; and no
other table of the README gives a verdict on a speed goal, so that no second
set of figures can contradict the generated one. Exit status 1 with the
reasons otherwise.
"""
import re
import sys

BEGIN = "<!-- speed table: begin, written by bench/readme_table.py from one make bench run -->"
END = "<!-- speed table: end -->"
HEADER = "| what | goal | median | spread | |"
VERDICTS = {"met", "missed", "not measured"}
# A cell that judges a figure against a goal.
VERDICT_CELL = re.compile(r"^\s*(met|missed|not met|MISSED|\d+ of \d+ met|.*: not met)\s*$")


def cells(line):
    inner = line.strip()[1:-1].replace("\\|", "\0")
    return [c.replace("\0", "|").strip() for c in inner.split("|")]


def check(text):
    problems = []
    if text.count(BEGIN) != 1 or text.count(END) != 1:
        return ["the README needs exactly one begin and one end marker of the speed table"]
    start, stop = text.index(BEGIN), text.index(END)
    if start > stop:
        return ["the end marker of the speed table comes before its begin marker"]
    speed = text.find("\n## Speed\n")
    after = text.find("\n## ", speed + 1)
    if speed < 0 or not speed < start < stop < (after if after >= 0 else len(text)):
        problems.append("the speed table is not inside the section '## Speed'")
    block = text[start + len(BEGIN):stop].strip("\n").split("\n")
    intro = " ".join(line for line in block if line and not line.startswith("|"))
    if not re.search(r"\d{4}-\d\d-\d\d", intro):
        problems.append("the speed table does not give the date of its run")
    if "cores" not in intro or "load average" not in intro:
        problems.append("the speed table does not name the machine's cores and load average")
    rows = [line for line in block if line.startswith("|")]
    tables = sum(1 for i, line in enumerate(block) if line.startswith("|") and (i == 0 or not block[i - 1].startswith("|")))
    if tables != 1:
        problems.append("between the markers there are %d tables, not one" % tables)
    if not rows or rows[0] != HEADER or len(rows) < 3 or not re.fullmatch(r"\|(---\|)+", rows[1]):
        problems.append("the speed table does not start with the header %r" % HEADER)
    else:
        for line in rows[2:]:
            c = cells(line)
            if len(c) != 5 or not c[0] or not c[1] or c[4] not in VERDICTS:
                problems.append("speed table row has not five cells ending in met, missed or not measured: " + line)
            elif c[4] != "not measured" and (not c[2] or not c[3]):
                problems.append("speed table row without median or spread: " + line)
    rest = (text[:start] + text[stop + len(END):]).split("\n")
    for number, line in enumerate(rest, 1):
        if line.startswith("|") and any(VERDICT_CELL.match(c) for c in cells(line)):
            problems.append("a table outside the generated one judges figures: " + line)
    return problems


def main():
    with open(sys.argv[1]) as f:
        problems = check(f.read())
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
