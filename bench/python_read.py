#!/usr/bin/python3
"""Read speed of the Python package beside its anchors.

    /usr/bin/python3 bench/python_read.py BUILD_DIR [RECORDS]

Writes RECORDS (default 10^6) records of two layouts to a temporary file
(the demo's 32-byte records, and 80-byte records that add eight reals) and
times, median of 5 interleaved runs each, with the file in the page cache:

    np.fromfile      the bytes into memory, nothing decoded
    engine decode    qv_records_decode over those bytes into column buffers,
                     batch by batch as qv.records.read calls it
    read             qv.records.read: a structured array
    read_frame       qv.records.read_frame: a pandas DataFrame
    qv records CSV   the command writing the same records as CSV to /dev/null

and the two goals: read within 1.5x of np.fromfile plus the engine's decode,
and no slower than the command writing CSV. Debian's /usr/bin/python3 (numpy,
pandas) runs it; `make bench` calls it with build/bench.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "bench").resolve()
RECORDS = int(sys.argv[2]) if len(sys.argv) > 2 else 10 ** 6
os.environ.setdefault("QV_LIBRARY_PATH", str(BUILD / "lib"))
sys.path.insert(0, str(ROOT / "python"))

import numpy as np  # noqa: E402

from qv import _engine, records  # noqa: E402

sys.path.insert(0, str(ROOT / "bench"))
import goals  # noqa: E402
import results  # noqa: E402

DEMO = "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]"
WIDE = DEMO + ", flows:real48[8]"
RUNS = 5


def round_times(cases):
    """The times of each function, run by run, the runs interleaved (one of
    each case per round) so that a change in the machine's load falls on
    all."""
    times = [[] for _ in cases]
    for _ in range(RUNS):
        for fn, got in zip(cases, times):
            t = time.perf_counter()
            fn()
            got.append(time.perf_counter() - t)
    return times


def make_file(folder, layout):
    demo = np.fromfile(ROOT / "tools" / "demo" / "data" / "accounts.dat", dtype=np.uint8).reshape(-1, 32)
    rows = demo[np.arange(RECORDS) % len(demo)]
    if layout == WIDE:
        reals = np.frombuffer(demo[:, 8:14].tobytes() * 8, dtype=np.uint8).reshape(len(demo), 48)
        rows = np.hstack([rows, reals[np.arange(RECORDS) % len(demo)]])
    path = Path(folder) / ("records-%d.dat" % rows.shape[1])
    rows.tofile(path)
    return path


def engine_decode(lay, data):
    """The engine's own decode of every record, batch by batch into reused
    column buffers, nothing made of them."""
    batch, size, n = records._BATCH, lay.record_size, data.size // lay.record_size
    columns = (_engine.Column * len(lay.columns))()
    keep = []
    for c, col in zip(columns, lay.columns):
        valid = np.empty(batch, dtype=np.uint8)
        c.valid = valid.ctypes.data
        if col.column == _engine.TEXT:
            offsets, text = np.empty(batch + 1, dtype=np.uint64), np.empty(batch * col.text_bound, dtype=np.uint8)
            c.offsets, c.bytes, c.bytes_capacity = offsets.ctypes.data, text.ctypes.data, text.size
            keep += [offsets, text]
        else:
            values = np.empty(batch, dtype=np.float64)  # 8 bytes: room for every kind
            c.values = values.ctypes.data
            keep.append(values)
        keep.append(valid)
    error = _engine.RecordErrorInfo()
    for start in range(0, n, batch):
        for c in columns:
            c.bytes_used = 0
        status, _, _ = lay.decode(data.ctypes.data + start * size, min(batch, n - start), 0, start + 1,
                                  columns, error)
        assert status < _engine.FAILED, error.message


def bench(folder, layout):
    path = make_file(folder, layout)
    lay = records.layout_of(layout)
    data = np.fromfile(path, dtype=np.uint8)
    qv = BUILD / "bin" / "qv"
    runs = round_times([
        lambda: np.fromfile(path, dtype=np.uint8),
        lambda: engine_decode(lay, data),
        lambda: records.read(path, layout),
        lambda: records.read_frame(path, layout),
        lambda: subprocess.run([str(qv), "records", "--layout", layout, "-o", "/dev/null", str(path)],
                               check=True)])
    t_file, t_decode, t_read, t_frame, t_csv = [statistics.median(t) for t in runs]
    mb = data.size / 1e6
    print("\n%d records of %d bytes (%.0f MB), %s" % (RECORDS, lay.record_size, mb,
                                                       "demo layout" if layout == DEMO else "demo + real48[8]"))
    print("  %-16s %10s %10s %9s" % ("", "ms", "ns/record", "MB/s"))
    for label, t in (("np.fromfile", t_file), ("engine decode", t_decode), ("read", t_read),
                     ("read_frame", t_frame), ("qv records CSV", t_csv)):
        print("  %-16s %10.1f %10.1f %9.0f" % (label, t * 1e3, t * 1e9 / RECORDS, mb / t))
    name = "demo" if layout == DEMO else "wide"
    f, d, r, _, c = runs
    for key, what, ratios in (
            ("python:read:%s:decode" % name, "qv.records.read / (np.fromfile + engine decode)",
             [x / (y + z) for x, y, z in zip(r, f, d)]),
            ("python:read:%s:csv" % name, "qv.records.read / qv records CSV", [x / y for x, y in zip(r, c)])):
        m = statistics.median(ratios)
        met = results.record(key, "%s, %d records of %d bytes" % (what, RECORDS, lay.record_size), m,
                             min(ratios), max(ratios), "x", "%.0f ms" % (t_read * 1e3))
        print("  %s = %.2f (goal %s: %s)" % (what, m, goals.wording(key), results.verdict_word(met)))

def main():
    print("Python read speed (%s, median of %d interleaved runs)" % (BUILD, RUNS))
    with tempfile.TemporaryDirectory(prefix="qv-python-read-") as folder:
        for layout in (DEMO, WIDE):
            bench(folder, layout)


if __name__ == "__main__":
    main()
