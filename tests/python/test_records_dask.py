# test_records_dask.py - many record files as a dask.dataframe on a
# distributed cluster of two worker processes (loopback only, started and
# stopped here), compared with qv.records.read_frame of each file, and
# partitions written back as record files.
import os
import random

import pytest

from conftest import DEMO_DATA, DEMO_LAYOUT, ROOT, requires_data
from qv import records, records_dask

pytestmark = requires_data
pd = pytest.importorskip("pandas")
dd = pytest.importorskip("dask.dataframe")
distributed = pytest.importorskip("distributed")

LAYOUT = "n:int32, x:real48, d:jd, name:chars[6], rate:real48[2]"


@pytest.fixture(scope="module")
def client(tmp_path_factory):
    # The workers are new interpreters: they find the package through
    # PYTHONPATH and the libraries through QV_LIBRARY_PATH, as on a cluster.
    old = os.environ.get("PYTHONPATH")
    os.environ["PYTHONPATH"] = os.pathsep.join([str(ROOT / "python")] + ([old] if old else []))
    cluster = records_dask.loopback_cluster(2, local_directory=str(tmp_path_factory.mktemp("dask")))
    c = distributed.Client(cluster)
    try:
        yield c
    finally:
        c.close()
        cluster.close()
        if old is None:
            del os.environ["PYTHONPATH"]
        else:
            os.environ["PYTHONPATH"] = old


def record(rng, n):
    x = bytes([rng.randrange(1, 256)] + [rng.randrange(256) for _ in range(5)])
    jd = rng.choice([0, rng.randrange(2298874, 2597642)])
    name = bytes(rng.randrange(0x41, 0x5B) for _ in range(rng.randrange(7))).ljust(6, b"\0")
    rate = b"".join(bytes([rng.randrange(1, 256)] + [rng.randrange(256) for _ in range(5)]) for _ in range(2))
    return n.to_bytes(4, "little", signed=True) + x + jd.to_bytes(4, "little") + name + rate


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("files")
    rng = random.Random(5)
    paths = []
    for i, count in enumerate((0, 1, 250, 999)):
        p = folder / ("f%d.dat" % i)
        p.write_bytes(b"".join(record(rng, 1000 * i + k) for k in range(count)))
        paths.append(p)
    return folder, paths


def expected(paths, layout, **options):
    return pd.concat([records.read_frame(p, layout, **options) for p in paths], ignore_index=True)


def same_frame(got, want):
    got = got.reset_index(drop=True)
    assert list(got.columns) == list(want.columns)
    assert dict(got.dtypes) == dict(want.dtypes)
    pd.testing.assert_frame_equal(got, want)


@pytest.mark.parametrize("blocksize,partitions", [
    (None, 4),          # one partition per file (an empty file is one empty partition)
    (1000, 1 + 1 + 9 + 33),  # 1000 bytes hold 31 records of 32 bytes
    ("64MiB", 4),
])
def test_read_dask_matches_read_frame(client, files, blocksize, partitions):
    folder, paths = files
    frame = records.read_dask(str(folder / "f*.dat"), LAYOUT, blocksize=blocksize)
    assert frame.npartitions == partitions
    # Columns and dtypes are known before anything is read.
    assert dict(frame.dtypes) == records.frame_dtypes(LAYOUT)
    same_frame(frame.compute(), expected(paths, LAYOUT))


def test_read_dask_on_threads_without_a_cluster(files):
    # The threads of this process share one compiled layout.
    folder, paths = files
    frame = records.read_dask(str(folder / "f*.dat"), LAYOUT, blocksize=640)
    same_frame(frame.compute(scheduler="threads", num_workers=4), expected(paths, LAYOUT))


def test_read_dask_options_apply_to_each_file(client, files):
    _, paths = files
    frame = records.read_dask(paths[2:], LAYOUT, blocksize=500, offset=32, count=100)
    want = pd.concat([records.read_frame(p, LAYOUT, offset=32, count=100) for p in paths[2:]],
                     ignore_index=True)
    same_frame(frame.compute(), want)


def test_read_dask_demo_file(client):
    frame = records.read_dask([DEMO_DATA, DEMO_DATA], DEMO_LAYOUT, blocksize=100)
    got = frame.compute()
    one = records.read_frame(DEMO_DATA, DEMO_LAYOUT)
    same_frame(got, pd.concat([one, one], ignore_index=True))
    assert frame["principal"].sum().compute() == 2 * one["principal"].sum()


def test_read_dask_bad_record_names_the_file(client, tmp_path):
    path = tmp_path / "cut.dat"
    path.write_bytes(DEMO_DATA.read_bytes() + b"\0\0")
    frame = records.read_dask(path, DEMO_LAYOUT, blocksize=100)
    with pytest.raises(records.RecordError) as e:
        frame.compute()
    assert str(path) in str(e.value) and "record 13" in str(e.value)
    assert len(records.read_dask(path, DEMO_LAYOUT, blocksize=100, ignore_partial=True).compute()) == 12
    with pytest.raises(FileNotFoundError):
        records.read_dask(str(tmp_path / "none*.dat"), DEMO_LAYOUT)


def test_to_dask_records_round_trip(client, files, tmp_path):
    folder, paths = files
    frame = records.read_dask([str(p) for p in paths], LAYOUT, blocksize=None)
    written = records.to_dask_records(frame, tmp_path / "out", LAYOUT)
    assert [os.path.basename(p) for p in written] == ["part.%05d.dat" % i for i in range(4)]
    # One partition per file: each part holds exactly the bytes of its file.
    for part, source in zip(written, paths):
        with open(part, "rb") as f:
            assert f.read() == source.read_bytes()
    same_frame(records.read_dask(str(tmp_path / "out" / "*.dat"), LAYOUT).compute(),
               expected(paths, LAYOUT))


def test_to_dask_records_from_a_frame_of_pandas(client, tmp_path):
    one = records.read_frame(DEMO_DATA, DEMO_LAYOUT)
    frame = dd.from_pandas(one, npartitions=3)
    written = records.to_dask_records(frame, tmp_path, DEMO_LAYOUT)
    assert len(written) == 3
    data = b"".join(open(p, "rb").read() for p in written)
    assert data == DEMO_DATA.read_bytes()
