#!/usr/bin/env python3
"""sqlite_python.py EXTENSION QV DEMO_FILE - the SQLite extension through
Python's sqlite3 module: loaded with load_extension, six-byte values as
bytes, dates as ISO text and None for no date, the demo file as a
qv_records table as `qv records` reads it, errors as sqlite3 errors that
name the function. Exits 77 (skipped) when the module's SQLite cannot load
extensions."""
import os
import sqlite3
import subprocess
import sys
import tempfile

LAYOUT = "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]"


def main(extension, qv, demo):
    db = sqlite3.connect(":memory:")
    if not hasattr(db, "enable_load_extension"):
        print("skipped: this Python's sqlite3 module cannot load extensions")
        return 77
    db.enable_load_extension(True)
    db.load_extension(extension)
    db.enable_load_extension(False)

    one = db.execute("SELECT qv_real48_from_float8(-1.0)").fetchone()[0]
    assert one == bytes.fromhex("810000000080"), one
    assert db.execute("SELECT qv_real48_to_float8(?)", (bytes.fromhex("7dcdcccccc4c"),)).fetchone()[0] == \
        0.10000000000002274
    assert db.execute("SELECT qv_jd_date(2449782), qv_date_jd('1995-03-05'), qv_jd_date(0)").fetchone() == \
        ("1995-03-05", 2449782, None)
    for bad, message in [("SELECT qv_real48_to_float8(x'8100')", "this BLOB has 2"),
                         ("SELECT qv_arcsin(2.0)", "qv_arcsin: argument outside the function's domain"),
                         ("SELECT qv_sinh(1000.0)", "qv_sinh: result out of range (runtime error 205)")]:
        try:
            db.execute(bad).fetchone()
            raise AssertionError(bad + " did not fail")
        except sqlite3.OperationalError as error:
            assert message in str(error), (bad, str(error))

    db.execute("CREATE VIRTUAL TABLE accounts USING qv_records(filename=?, layout=?)".replace(
        "?", "'%s'") % (demo, LAYOUT))
    rows = db.execute("SELECT opened, qv_real48_format(qv_real48_from_float8(principal)),"
                      " qv_real48_format(qv_real48_from_float8(rate)), term, name FROM accounts").fetchall()
    csv = subprocess.run([qv, "records", "--layout", LAYOUT, demo], check=True, capture_output=True,
                         text=True).stdout
    want = [line.split(",") for line in csv.splitlines()[1:]]
    got = [[opened or "", principal, rate, str(term), name] for opened, principal, rate, term, name in rows]
    assert got == want, (got, want)

    # No date: eight blanks in the date field give None.
    with open(demo, "rb") as f:
        data = bytearray(f.read())
    data[0:8] = b"        "
    with tempfile.NamedTemporaryFile(suffix=".dat", delete=False) as f:
        f.write(data)
        path = f.name
    try:
        db.execute("CREATE VIRTUAL TABLE blanks USING qv_records(filename='%s', layout='%s')" % (path, LAYOUT))
        assert db.execute("SELECT opened, name FROM blanks WHERE rowid = 1").fetchone() == (None, "Anders    ")
    finally:
        os.unlink(path)
    print("Python sqlite3: functions, qv_records and errors as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
