#!/usr/bin/env python3
"""sql_load.py QV PSQL STATE DEMO_DATA GOLDEN_DIR WORKDIR

"qv records --format sql" loaded by psql into the test server (STATE: the
database fixture's settings), as the command wrote it: for each case of a
table (layout, file, options), the table's values row by row against what
"qv records" writes as CSV for the same records (reals compared as the
six-byte value the CSV text names, through the server's qv extension),
the bad records' messages the same as the CSV run's. A text with a zero
character, which a PostgreSQL text cannot hold, is one more bad field
under the run's policy.
Names that are not plain identifiers, key words among them and one made
to break out of its quotes, name exactly the table and columns they say.
Names that cannot be identifiers are refused before any output. Exits 77
(skipped) when the fixture has no server."""
import csv as csvlib
import io
import os
import subprocess
import sys

LAYOUT_DEMO = "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]"
LAYOUT_ALL = ("a:int8, b:int16, c:int32, d:uint8, e:uint16, f:uint32, r:real48, j:jd, db:dbdate, dt:date, "
              "s:string[6], skip[3], ch:chars[5]")
LAYOUT_WIDE = "Order:int64, user:uint64, select:uint32, f:float64, g:float32, ok:bool, when:jd, t:string[12]"


def wide_records():
    """Records of LAYOUT_WIDE: extremes of each type, NaN and infinities,
    no date, and texts with a tab, a line break, a backslash and quotes."""
    import struct
    rows = [
        (-2**63, 2**64 - 1, 2**32 - 1, 0.1, 1.5, 1, 2451545, b"tab\there"),
        (2**63 - 1, 0, 0, float("nan"), float("inf"), 0, 0, b"line\nbreak"),
        (0, 12345678901234567890, 7, float("-inf"), -0.0, 1, 2299161, b"back\\sl \"q\""),
        (-1, 1, 1, 1e308, 3.4e38, 0, 2597641, b"\r\x80\xff"),
    ]
    out = b""
    for o, u, s, f, g, ok, when, t in rows:
        out += struct.pack("<qQIdfBiB12s", o, u, s, f, g, ok, when, len(t), t)
    return out


def run(args, **kw):
    return subprocess.run(args, capture_output=True, **kw)


def main(qv, psql, state, demo, golden, work):
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ)
    failures = []

    # Names that no identifier can be: refused, nothing written.
    for name, why in (("", "an empty name"), ("x" * 64, "longer than 63 bytes"), ("caf\xe9", "not UTF-8")):
        arg = name.encode("latin-1")
        r = run([qv, "records", "--format", "sql", "--table", arg, "--layout", LAYOUT_DEMO, demo])
        if r.returncode != 2 or r.stdout or why.encode() not in r.stderr:
            failures.append("--table %r: status %d, %r" % (name, r.returncode, r.stderr))
    for args, piece in ((["--format", "sql"], b"needs --table"), (["--table", "t", "--format", "csv"], b"--table is for"),
                        (["--format", "xml"], b"not csv, json or sql")):
        r = run([qv, "records"] + args + ["--layout", LAYOUT_DEMO, demo])
        if r.returncode != 2 or piece not in r.stderr:
            failures.append("%s: status %d, %r" % (args, r.returncode, r.stderr))
    r = run([qv, "records", "--format", "sql", "--table", "t", "--layout", "a" * 64 + ":int8", demo])
    if r.returncode != 2 or b"cannot name a column" not in r.stderr:
        failures.append("long column name: status %d, %r" % (r.returncode, r.stderr))

    settings = {}
    if os.path.exists(state):
        for line in open(state):
            key, _, value = line.rstrip("\n").partition("=")
            settings[key] = value
    if "PGHOST" not in settings:
        for f in failures:
            print("FAIL:", f)
        print("skipped: no PostgreSQL server (%s)" % settings.get("skip", "no fixture settings"))
        return 1 if failures else 77
    connect = ["-X", "-q", "-h", settings["PGHOST"], "-p", settings["PGPORT"], "-U", settings["PGUSER"]]

    def sql(statement, db="records_sql"):
        r = run([psql] + connect + ["-d", db, "-v", "ON_ERROR_STOP=1", "-At", "-F", "\t", "-c", statement])
        if r.returncode != 0:
            raise SystemExit("psql: %s: %s" % (statement[:200], r.stderr.decode()))
        return r.stdout.decode()

    sql("DROP DATABASE IF EXISTS records_sql", "postgres")
    sql("CREATE DATABASE records_sql", "postgres")
    sql("CREATE EXTENSION qv")
    sql("CREATE TABLE sentinel (x int)")

    wide = os.path.join(work, "wide.dat")
    with open(wide, "wb") as f:
        f.write(wide_records())
    cases = [
        ("demo", LAYOUT_DEMO, demo, []),
        ("Accounts 2", LAYOUT_DEMO, demo, ["--jobs", "3"]),
        ('x"; DROP TABLE sentinel; --', LAYOUT_DEMO, demo, []),
        ("all", LAYOUT_ALL, os.path.join(golden, "all.dat"), []),
        ("random_null", LAYOUT_ALL, os.path.join(golden, "random.dat"), ["--on-error", "null"]),
        ("random_skip", LAYOUT_ALL, os.path.join(golden, "random.dat"), ["--on-error", "skip", "--jobs", "4"]),
        ("wide", LAYOUT_WIDE, wide, []),
    ]
    for table, layout, path, options in cases:
        script = os.path.join(work, "load.sql")
        with open(script, "wb") as out:
            r = subprocess.run([qv, "records", "--format", "sql", "--table", table, "--layout", layout] + options +
                               [path], stdout=out, stderr=subprocess.PIPE)
        csv = run([qv, "records", "--lf", "--layout", layout] + options + [path])
        zero = b"a zero character, which a PostgreSQL text cannot hold"
        messages = [m for m in r.stderr.splitlines() if zero not in m and b" records were bad" not in m]
        csv_messages = [m for m in csv.stderr.splitlines() if b" records were bad" not in m]
        if r.returncode != csv.returncode or messages != csv_messages or (zero not in r.stderr and
                                                                          r.stderr != csv.stderr):
            failures.append("%s: status %d and %r, CSV: %d and %r" % (table, r.returncode, r.stderr[:300],
                                                                       csv.returncode, csv.stderr[:300]))
        load = run([psql] + connect + ["-d", "records_sql", "-v", "ON_ERROR_STOP=1", "-f", script])
        if load.returncode != 0:
            failures.append("%s: psql: %s" % (table, load.stderr.decode()[:500]))
            continue
        quoted = '"%s"' % table.replace('"', '""')
        columns = sql("SELECT attname, format_type(atttypid, atttypmod) FROM pg_attribute "
                      "WHERE attrelid = '%s'::regclass AND attnum > 0 ORDER BY attnum" % quoted.replace("'", "''"))
        columns = [line.split("\t") for line in columns.splitlines()]
        rows = list(csvlib.reader(io.StringIO(csv.stdout.decode("utf-8"), newline="")))
        header = rows.pop(0)
        if [c[0] for c in columns] != header:
            failures.append("%s: columns %s, CSV header %s" % (table, columns, header))
            continue
        types = {}
        for part in layout.split(","):
            name, _, kind = part.strip().partition(":")
            if name.startswith("skip") and not kind.startswith("skip"):
                continue
            types[name] = kind
        staging = quoted[:-1] + ' csv"'
        sql("CREATE TABLE %s (%s)" % (staging, ", ".join('"%s" text' % c for c, _ in columns)))
        # The CSV's rows as the load script has them: a text with a zero
        # character is null, or its record left out under skip.
        expected = io.StringIO()
        writer = csvlib.writer(expected, lineterminator="\n", quoting=csvlib.QUOTE_ALL)
        for row in rows:
            if any("\0" in field for field in row):
                if "skip" in options:
                    continue
                row = ["" if "\0" in field else field for field in row]
            writer.writerow(row)
        copy = run([psql] + connect + ["-d", "records_sql", "-v", "ON_ERROR_STOP=1", "-c",
                                       "\\copy %s FROM STDIN WITH (FORMAT csv)" % staging],
                   input=expected.getvalue().encode("utf-8"))
        if copy.returncode != 0:
            failures.append("%s: CSV load: %s" % (table, copy.stderr.decode()[:300]))
            continue
        tests = []
        for name, kind in columns:
            t, s = 't."%s"' % name, 's."%s"' % name
            if kind == "double precision" and types[name].startswith("real48"):
                expect = "qv_real48_to_float8(qv_real48_parse(NULLIF(%s, '')))" % s
            elif types[name].startswith("float32"):
                expect = "NULLIF(%s, '')::real::double precision" % s
            elif kind == "text":
                t, expect = "coalesce(%s, '')" % t, "coalesce(%s, '')" % s
            else:
                expect = "NULLIF(%s, '')::%s" % (s, kind)
            tests.append("(%s IS DISTINCT FROM %s)::int" % (t, expect))
        diff = sql("WITH t AS (SELECT row_number() OVER (ORDER BY ctid) AS n, * FROM %s), "
                   "s AS (SELECT row_number() OVER (ORDER BY ctid) AS n, * FROM %s) "
                   "SELECT (SELECT count(*) FROM t), (SELECT count(*) FROM s), "
                   "coalesce(sum(%s), -1) FROM t FULL JOIN s USING (n)" % (quoted, staging, " + ".join(tests)))
        t_rows, s_rows, mismatches = diff.split()
        if t_rows != s_rows or mismatches != "0" or t_rows == "0":
            failures.append("%s: %s rows loaded, %s in CSV, %s values differ" % (table, t_rows, s_rows, mismatches))
    if sql("SELECT count(*) FROM pg_class WHERE relname = 'sentinel'").strip() != "1":
        failures.append("the quoted table name ran as SQL")

    # A run that stops at a bad record writes no COMMIT: psql loads nothing.
    script = os.path.join(work, "stop.sql")
    with open(script, "wb") as out:
        r = subprocess.run([qv, "records", "--format", "sql", "--table", "stopped", "--layout", LAYOUT_ALL,
                            os.path.join(golden, "random.dat")], stdout=out, stderr=subprocess.PIPE)
    run([psql] + connect + ["-d", "records_sql", "-f", script])
    if r.returncode != 2 or sql("SELECT to_regclass('stopped') IS NULL").strip() != "t":
        failures.append("stop: status %d, and the table was made" % r.returncode)

    sql("DROP DATABASE records_sql", "postgres")
    for f in failures:
        print("FAIL:", f)
    print("all passed" if not failures else "%d failures" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
