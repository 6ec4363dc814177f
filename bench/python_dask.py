#!/usr/bin/python3
"""Many files through Dask: throughput and scaling of a conversion.

    /usr/bin/python3 bench/python_dask.py BUILD_DIR

Writes QV_BENCH_DASK_FILES files (default 15) of QV_BENCH_DASK_MIB MiB each
(default 256) of the demo's 32-byte records, then converts them with
qv.records.read_dask (64 MiB partitions) and qv.records.to_dask_records
into records of another layout (reals as float64, dates as day numbers),
on a distributed.LocalCluster of 1, 2, 4 and 8 single-threaded worker
processes on loopback (QV_BENCH_DASK_WORKERS="1,2,4,8"). Each run is
timed from the first task to the last file written; the table gives the
input throughput and the scaling efficiency (speed-up over one worker,
divided by the workers).

On a cluster of several machines: start a scheduler and workers whose
machines mount one shared folder at the same path and have the qv package
and libraries (PYTHONPATH, QV_LIBRARY_PATH), then run

    QV_BENCH_DASK_SCHEDULER=tcp://HOST:8786 QV_BENCH_DASK_DIR=/shared/folder \\
        /usr/bin/python3 bench/python_dask.py BUILD_DIR

which times the conversion once on the workers that cluster has.
QV_BENCH_DASK_DIR names where the files are written (default: a temporary
folder, removed at the end).
"""

import os
import shutil
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
BUILD = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "bench").resolve()
os.environ.setdefault("QV_LIBRARY_PATH", str(BUILD / "lib"))
os.environ["PYTHONPATH"] = os.pathsep.join([str(ROOT / "python")] + (
    [os.environ["PYTHONPATH"]] if os.environ.get("PYTHONPATH") else []))
sys.path.insert(0, str(ROOT / "python"))

import numpy as np  # noqa: E402

from qv import records, records_dask  # noqa: E402

IN_LAYOUT = "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]"
OUT_LAYOUT = "opened:jd, principal:float64, rate:float64, term:uint16, name:chars[10]"
FILES = int(os.environ.get("QV_BENCH_DASK_FILES", "15"))
MIB = float(os.environ.get("QV_BENCH_DASK_MIB", "256"))
WORKERS = [int(w) for w in os.environ.get("QV_BENCH_DASK_WORKERS", "1,2,4,8").split(",")]


def make_files(folder):
    demo = np.fromfile(ROOT / "tools" / "demo" / "data" / "accounts.dat", dtype=np.uint8).reshape(-1, 32)
    count = int(MIB * (1 << 20)) // 32
    block = np.tile(demo, (count // len(demo) + 1, 1))[:count]
    paths = []
    for i in range(FILES):
        p = Path(folder) / "in" / ("part-%02d.dat" % i)
        p.parent.mkdir(parents=True, exist_ok=True)
        block.tofile(p)
        paths.append(p)
    return paths


def convert(folder):
    out = Path(folder) / "out"
    shutil.rmtree(out, ignore_errors=True)
    frame = records.read_dask(str(Path(folder) / "in" / "*.dat"), IN_LAYOUT, blocksize="64MiB")
    t = time.perf_counter()
    written = records.to_dask_records(frame, out, OUT_LAYOUT)
    elapsed = time.perf_counter() - t
    return elapsed, len(written)


def run(folder, total):
    import distributed
    print("%8s %10s %8s %10s %11s" % ("workers", "seconds", "parts", "MB/s", "efficiency"))
    address = os.environ.get("QV_BENCH_DASK_SCHEDULER")
    if address:
        with distributed.Client(address) as client:
            workers = len(client.scheduler_info()["workers"])
            t, parts = convert(folder)
            print("%8d %10.2f %8d %10.0f %11s" % (workers, t, parts, total / 1e6 / t, "-"))
        return
    first = None
    for w in WORKERS:
        with records_dask.loopback_cluster(w, local_directory=folder) as cluster, distributed.Client(cluster):
            t, parts = convert(folder)
        first = first or (t * w if w == 1 else None)
        efficiency = "%.2f" % (first / t / w) if first else "-"
        print("%8d %10.2f %8d %10.0f %11s" % (w, t, parts, total / 1e6 / t, efficiency))


def main():
    given = os.environ.get("QV_BENCH_DASK_DIR")
    folder = given or tempfile.mkdtemp(prefix="qv-python-dask-")
    try:
        paths = make_files(folder)
        total = sum(p.stat().st_size for p in paths)
        print("Dask conversion of %d files of %.0f MiB (%.2f GB), 64 MiB partitions, %s -> %s"
              % (FILES, MIB, total / 1e9, "real48/dbdate", "float64/jd"))
        run(folder, total)
    finally:
        if not given:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
