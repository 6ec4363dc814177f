#!/usr/bin/env python3
"""readme_sql.py README STATE PSQL SQLITE3 LIB_DIR SOURCE_DIR

Runs the examples of the README's section "Into a database" and compares
what they print with the block below each: the ```sql block of its
PostgreSQL part through psql in a fresh database of the test server (STATE:
the fixture's settings; /srv/qv/accounts.dat stands for the server's copy
of the demo file), and the ```sqlite block of its SQLite part through the
sqlite3 command in SOURCE_DIR, with LIB_DIR on the library search path.
Exits 77 (skipped) when the server is absent."""
import os
import re
import subprocess
import sys


def blocks(text):
    """(info string, lines) of every fenced block."""
    out, info, lines = [], None, []
    for line in text.splitlines():
        if line.startswith("```"):
            if info is None:
                info, lines = line[3:].strip(), []
            else:
                out.append((info, lines))
                info = None
        elif info is not None:
            lines.append(line)
    return out


def example(section, language):
    found = blocks(section)
    for i, (info, lines) in enumerate(found):
        if info == language and i + 1 < len(found) and found[i + 1][0] == "text":
            return "\n".join(lines) + "\n", found[i + 1][1]
    raise SystemExit("README: no ```%s block followed by its output in \"Into a database\"" % language)


def compare(name, got, want):
    got_lines = [line.rstrip() for line in got.splitlines()]
    want_lines = [line.rstrip() for line in want]
    while got_lines and not got_lines[-1]:
        got_lines.pop()
    while want_lines and not want_lines[-1]:
        want_lines.pop()
    if got_lines != want_lines:
        print("%s example printed:\n%s\nthe README shows:\n%s" % (name, "\n".join(got_lines), "\n".join(want_lines)))
        return False
    return True


def main(readme, state, psql, sqlite3, libdir, source):
    text = open(readme, encoding="utf-8").read()
    match = re.search(r"^## Into a database\n(.*?)(?=^## )", text, re.S | re.M)
    if not match:
        raise SystemExit("README: no section \"Into a database\"")
    section = match.group(1)
    ok = True

    sqlite_sql, sqlite_want = example(section, "sqlite")
    env = dict(os.environ, LD_LIBRARY_PATH=libdir)
    run = subprocess.run([sqlite3, "-batch", ":memory:"], input=sqlite_sql, capture_output=True, text=True,
                         cwd=source, env=env)
    ok = compare("SQLite", run.stdout + run.stderr, sqlite_want) and ok

    settings = {}
    if os.path.exists(state):
        for line in open(state):
            key, _, value = line.rstrip("\n").partition("=")
            settings[key] = value
    if "PGHOST" not in settings:
        print("PostgreSQL example skipped: no server (%s)" % settings.get("skip", "no fixture settings"))
        return 0 if ok else 1
    pg_sql, pg_want = example(section, "sql")
    pg_sql = pg_sql.replace("/srv/qv/accounts.dat", settings["QV_PG_FILES"] + "/accounts.dat")
    connect = ["-X", "-q", "-h", settings["PGHOST"], "-p", settings["PGPORT"], "-U", settings["PGUSER"]]
    for statement in ("DROP DATABASE IF EXISTS readme", "CREATE DATABASE readme"):
        subprocess.run([psql] + connect + ["-d", "postgres", "-c", statement], check=True, capture_output=True)
    run = subprocess.run([psql] + connect + ["-d", "readme", "-v", "ON_ERROR_STOP=1"], input=pg_sql,
                         capture_output=True, text=True)
    ok = compare("PostgreSQL", run.stdout + run.stderr, pg_want) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
