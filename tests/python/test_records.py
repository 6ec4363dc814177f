# test_records.py - records read and written through the record engine:
# the demo file, every type, every kind of source, chunks, offsets and
# counts, bad and partial records, and the same values and bytes as the
# qv command gives for the same records.
import csv
import datetime
import io
import mmap
import os
import random
import threading
import warnings

import numpy as np
import pytest

from conftest import DEMO_DATA, DEMO_LAYOUT, requires_data, run_qv
from qv import date as qd
from qv import real48 as r48
from qv import records

pytestmark = requires_data

# Every type the layouts know, a repeated field among them.
ALL_LAYOUT = ("i8:int8, i16:int16, i32:int32be, i64:int64, u8:uint8, u16:uint16be, u32:uint32,"
              " u64:uint64, r:real48, f4:float32, f8:float64be, ok:bool, j:jd, db:dbdate, dt:date,"
              " s:string[7], skip[3], ch:chars[4], tx:text[5], rate:real48[3]")


def write(tmp_path, data, name="r.dat"):
    p = tmp_path / name
    p.write_bytes(bytes(data))
    return p


def real48_bytes(rng):
    if rng.random() < 0.1:
        return bytes(6)
    return bytes([rng.randrange(1, 256)] + [rng.randrange(256) for _ in range(5)])


def cp1252_text(rng, n):
    # Every byte but zero is a character of windows-1252 as the engine reads it.
    return bytes(rng.randrange(1, 256) for _ in range(n))


def all_types_record(rng):
    jd = rng.choice([0, rng.randrange(qd.FIRSTJD(), qd.LASTJD() + 1)])
    db = b" " * 8 if rng.random() < 0.1 else qd.jd_to_dbtext_array([rng.randrange(qd.FIRSTJD(),
                                                                                 qd.LASTJD() + 1)])[0]
    dt_jd = rng.randrange(qd.FIRSTJD(), qd.LASTJD() + 1)
    dt = b"" if rng.random() < 0.1 else qd.JD_DATESTR(dt_jd).encode()
    s = cp1252_text(rng, rng.randrange(8))
    ch = cp1252_text(rng, rng.randrange(5))
    tx = bytes(rng.randrange(0x21, 256) for _ in range(rng.randrange(6)))
    f4 = np.float32(rng.uniform(-1e30, 1e30)).tobytes()
    f8 = np.float64(rng.uniform(-1e300, 1e300)).byteswap().tobytes()
    return (bytes([rng.randrange(256)]) + rng.randrange(65536).to_bytes(2, "little")
            + rng.randrange(2 ** 32).to_bytes(4, "big") + rng.randrange(2 ** 64).to_bytes(8, "little")
            + bytes([rng.randrange(256)]) + rng.randrange(65536).to_bytes(2, "big")
            + rng.randrange(2 ** 32).to_bytes(4, "little") + rng.randrange(2 ** 64).to_bytes(8, "little")
            + real48_bytes(rng) + f4 + f8 + bytes([rng.randrange(2)]) + jd.to_bytes(4, "little")
            + bytes(db) + bytes([len(dt)]) + dt.ljust(10, b"\0") + bytes([len(s)]) + s.ljust(7, b"\0")
            + bytes(3) + ch.ljust(4, b"\0") + tx.ljust(5, b"\0")
            + b"".join(real48_bytes(rng) for _ in range(3)))


@pytest.fixture(scope="module")
def all_types_file(tmp_path_factory):
    rng = random.Random(7)
    path = tmp_path_factory.mktemp("all") / "all.dat"
    path.write_bytes(b"".join(all_types_record(rng) for _ in range(1500)))
    return path


def test_demo_file():
    a = records.read(DEMO_DATA, DEMO_LAYOUT)
    assert a.dtype.names == ("opened", "principal", "rate", "term", "name")
    assert a.dtype["term"] == np.uint16 and a.dtype["opened"] == np.dtype("M8[D]")
    assert a.shape == (12,)
    assert a["opened"][0] == np.datetime64("1995-03-05")
    assert a["opened"][6] == np.datetime64("1582-10-15")
    assert a["principal"].tolist()[:5] == [10000.0, 2500.0, 150000.0, 800.0, -250.0]
    assert a["rate"][10] == 7.0 and a["term"][6] == 442
    assert a["name"][11] == "Lund      "


def test_every_type(tmp_path):
    rec = (b"\xff" + b"\xfe\xff" + b"\x01\x00\x00\x80" + b"\xff" + b"\x34\x12" + b"\xff\xff\xff\xff"
           + bytes([0x81, 0, 0, 0, 0, 0x80]) + (2451545).to_bytes(4, "little") + b"        "
           + bytes([10]) + b"05.03.1995" + bytes([3]) + b"\x80\x81z" + b"JUNK" + b"\0\0\0"
           + b"ab\0\0" + (2 ** 63).to_bytes(8, "big") + b"\x01" + np.float32(1.5).tobytes()
           + b"xy  \0" + bytes([0x82, 0, 0, 0, 0, 0]) + bytes([0x83, 0, 0, 0, 0, 0]))
    a = records.read(write(tmp_path, rec * 2), "a:int8, b:int16, c:int32, d:uint8, e:uint16, f:uint32,"
                     " r:real48, j:jd, db:dbdate, dt:date, s:string[7], skip[3], ch:chars[4],"
                     " big:uint64be, ok:bool, f4:float32, tx:text[5], twice:real48[2]")
    row = a[1]
    assert (row["a"], row["b"], row["c"], row["d"], row["e"], row["f"]) == (-1, -2, -2147483647, 255, 0x1234, 2**32 - 1)
    assert row["r"] == -1.0 and row["j"] == np.datetime64("2000-01-01")
    assert np.isnat(row["db"]) and row["dt"] == np.datetime64("1995-03-05")
    assert row["s"] == "\u20ac\x81z" and row["ch"] == "ab"
    assert row["big"] == 2 ** 63 and a.dtype["big"] == np.uint64
    assert row["ok"] is np.True_ and row["f4"] == 1.5 and row["tx"] == "xy"
    assert a.dtype["twice"].shape == (2,) and row["twice"].tolist() == [2.0, 4.0]
    assert records.dtype("twice:real48[2], n:int16be") == np.dtype([("twice", "f8", (2,)), ("n", "i2")])


def sources(path):
    data = path.read_bytes()

    class ReadOnly:  # a stream that can only be read, like a pipe
        def __init__(self):
            self._f = io.BytesIO(data)

        def read(self, n=-1):
            return self._f.read(min(n, 7) if n > 0 else n)

    def mapped():
        fd = os.open(path, os.O_RDONLY)
        try:
            return mmap.mmap(fd, 0, access=mmap.ACCESS_READ)
        finally:
            os.close(fd)

    return [("mmap", mapped), ("path", lambda: path), ("str", lambda: str(path)), ("bytes", lambda: data),
            ("bytearray", lambda: bytearray(data)), ("memoryview", lambda: memoryview(data)),
            ("numpy", lambda: np.frombuffer(data, dtype=np.uint8)), ("BytesIO", lambda: io.BytesIO(data)),
            ("file", lambda: open(path, "rb")), ("read only", ReadOnly)]


def same(a, b):
    assert a.dtype == b.dtype and a.shape == b.shape
    for name in a.dtype.names:
        x, y = a[name], b[name]
        if x.dtype.kind == "M":
            x, y = x.view(np.int64), y.view(np.int64)
        assert x.tolist() == y.tolist(), name


def test_every_source_gives_the_same_records(all_types_file):
    want = records.read(all_types_file, ALL_LAYOUT)
    assert want.shape == (1500,)
    size = records.layout_of(ALL_LAYOUT).record_size
    for label, make in sources(all_types_file):
        whole, chunked = make(), make()
        same(records.read(whole, ALL_LAYOUT), want)
        # A header of one record skipped, then 40 records in chunks of 7.
        parts = list(records.read(chunked, ALL_LAYOUT, offset=size, count=40, chunksize=7))
        assert [len(p) for p in parts] == [7] * 5 + [5], label
        same(np.concatenate(parts), want[1:41])
        for source in (whole, chunked):
            if hasattr(source, "close"):
                source.close()


def test_a_named_pipe(tmp_path):
    fifo = tmp_path / "records.fifo"
    os.mkfifo(fifo)
    data = DEMO_DATA.read_bytes()

    def feed():
        with open(fifo, "wb") as f:
            f.write(data[:100])
            f.flush()
            f.write(data[100:])
    writer = threading.Thread(target=feed)
    writer.start()
    try:
        a = records.read(fifo, DEMO_LAYOUT, offset=32)
    finally:
        writer.join()
    assert a["principal"].tolist() == records.read(DEMO_DATA, DEMO_LAYOUT)["principal"][1:].tolist()


@pytest.mark.parametrize("offset,count,want", [
    (0, None, 12), (0, 5, 5), (32, None, 11), (32 * 12, None, 0), (32 * 10, 5, 2), (0, 0, 0),
])
def test_offset_and_count(offset, count, want):
    a = records.read(DEMO_DATA, DEMO_LAYOUT, offset=offset, count=count)
    assert len(a) == want
    full = records.read(DEMO_DATA, DEMO_LAYOUT)
    assert a["principal"].tolist() == full["principal"][offset // 32:offset // 32 + want].tolist()


def test_partial_record(tmp_path):
    path = write(tmp_path, DEMO_DATA.read_bytes() + b"\1\2\3")
    # The command's message for a file.
    status, _, err = run_qv("records", "--layout", DEMO_LAYOUT, "-o", "/dev/null", path)
    assert status == 2 and "record 13: the file ends after 3 of its 32 bytes" in err
    for make, what in ((lambda: path, "file"), (lambda: path.read_bytes(), "data"),
                       (lambda: io.BytesIO(path.read_bytes()), "file")):
        with pytest.raises(records.RecordError) as e:
            records.read(make(), DEMO_LAYOUT)
        assert str(e.value) == "record 13: the %s ends after 3 of its 32 bytes" % what
        assert e.value.record == 13
        with pytest.raises(records.RecordError):
            list(records.read(make(), DEMO_LAYOUT, chunksize=5))
        assert len(records.read(make(), DEMO_LAYOUT, ignore_partial=True)) == 12
    # A count that ends before the cut record reads without a word.
    assert len(records.read(path, DEMO_LAYOUT, count=12)) == 12


@pytest.mark.parametrize("layout,data,field,record", [
    ("x:real48", bytes(6) * 2 + bytes([0, 1, 0, 0, 0, 0]), "x", 3),
    ("d:dbdate", b"20000101" + b"19950229", "d", 2),
    ("j:jd", (5).to_bytes(4, "little"), "j", 1),
    ("s:string[3]", b"\x04abc", "s", 1),
    ("d:date[9]", bytes([9]) + b"31.4.1995", "d", 1),
    ("ok:bool", b"\x01\x02", "ok", 2),
])
def test_bad_records(tmp_path, layout, data, field, record):
    path = write(tmp_path, data)
    with pytest.raises(records.RecordError) as e:
        records.read(path, layout)
    assert (e.value.record, e.value.field) == (record, field)
    assert str(e.value).startswith("record %d: %s: " % (record, field)), str(e.value)
    # The command names the same record and field.
    status, _, err = run_qv("records", "--layout", layout, path)
    assert status == 2 and ("record %d: %s: " % (record, field)) in err
    with pytest.warns(records.BadRecordsWarning):
        kept = records.read(path, layout, on_error="skip")
    assert len(kept) == len(data) // records.layout_of(layout).record_size - 1


def test_bad_record_numbers_count_across_chunks(tmp_path):
    data = bytearray(DEMO_DATA.read_bytes())
    data[9 * 32:9 * 32 + 8] = b"19950229"
    path = write(tmp_path, data)
    with pytest.raises(records.RecordError) as e:
        list(records.read(path, DEMO_LAYOUT, chunksize=4))
    assert e.value.record == 10 and e.value.field == "opened"
    with pytest.warns(records.BadRecordsWarning, match="^1 bad record read with null fields$"):
        a = records.read(path, DEMO_LAYOUT, on_error="null", chunksize=4)
        a = np.concatenate(list(a))
    good = records.read(DEMO_DATA, DEMO_LAYOUT)
    assert len(a) == 12 and np.isnat(a["opened"][9]) and a["principal"][9] == good["principal"][9]
    with pytest.warns(records.BadRecordsWarning, match="^1 bad record left out$") as caught:
        assert len(records.read(path, DEMO_LAYOUT, on_error="skip")) == 11
    assert caught[0].message.count == 1


def test_errors_survive_pickling():
    # A worker's error reaches the client whole.
    import pickle
    e = pickle.loads(pickle.dumps(records.RecordError("record 3: x: bad", 3, "x")))
    assert (str(e), e.record, e.field, type(e)) == ("record 3: x: bad", 3, "x", records.RecordError)
    e = pickle.loads(pickle.dumps(records.LayoutError("unknown type", 2, 3)))
    assert (str(e), e.line, e.column) == ("unknown type", 2, 3)


def test_layout_errors_say_where():
    for text, line in (("x:int8,\ny:int99", 2), ("x:string", 1), ("x:int8, x:int8", 1), ("skip[2]", 1),
                       ("n:chars[\u0665]", 1)):
        with pytest.raises(records.LayoutError) as e:
            records.read(b"", text)
        assert e.value.line == line, (text, str(e.value))


def qv_csv(path, layout, *options):
    status, out, err = run_qv("records", "--layout", layout, *options, path)
    assert status == 0, err
    return list(csv.reader(io.StringIO(out.decode("utf-8"), newline="")))


def test_values_are_those_of_the_command(all_types_file):
    a = records.read(all_types_file, ALL_LAYOUT)
    rows = qv_csv(all_types_file, ALL_LAYOUT)
    header, rows = rows[0], rows[1:]
    lay = records.layout_of(ALL_LAYOUT)
    assert header == [c.name for c in lay.columns] and len(rows) == len(a)
    frame = records.read_frame(all_types_file, ALL_LAYOUT)
    for i, col in enumerate(lay.columns):
        got, text = frame[col.name].tolist(), [r[i] for r in rows]
        if col.type in ("real48",):
            want = [r48.to_double(r48.parse(t)) for t in text]
        elif col.type == "float32":
            want = [float(np.float32(t)) for t in text]
        elif col.type == "float64":
            want = [float(t) for t in text]
        elif col.column == 1 or col.column == 5:  # integers
            want = [int(t) for t in text]
        elif col.type == "bool":
            want = [t == "true" or t == "1" for t in text]
            got = [bool(v) for v in got]
        elif col.column == 2:  # dates
            want = [datetime.date.fromisoformat(t) if t else None for t in text]
            got = [None if v is None or v != v else (v.date() if hasattr(v, "date") else v) for v in got]
        else:
            want = text
        assert got == want, col.name


@pytest.mark.parametrize("layout,data", [
    ("s:string[5]", bytes([5]) + b"ab\0\0\0"),           # zeros inside the length are characters
    ("s:string[5]", bytes([2]) + b"ab\0cd"),             # bytes past the length are not read
    ("c:chars[5]", b"ab\0\0\0"),
    ("c:chars[5]", b"abcde"),
    ("t:text[5]", b"ab \0 "),
    ("d:date", bytes([6]) + b"5.3.95\0\0\0\0"),          # a typed date that reads as 1995-03-05
])
def test_texts_read_as_the_command_reads_them(tmp_path, layout, data):
    path = write(tmp_path, data)
    (name,), (value,) = qv_csv(path, layout)
    got = records.read(path, layout)[name][0]
    assert (str(got) if isinstance(got, np.datetime64) else got) == value


@pytest.mark.parametrize("layout,data", [
    ("c:chars[5]", b"ab\0cd"),                           # a character after the end
])
def test_records_the_command_refuses_are_refused(tmp_path, layout, data):
    path = write(tmp_path, data)
    status, _, err = run_qv("records", "--layout", layout, path)
    assert status == 2
    with pytest.raises(records.RecordError) as e:
        records.read(path, layout)
    assert str(e.value) in err


def to_records(tmp_path, csv_path, layout):
    out = tmp_path / "command.dat"
    status, _, err = run_qv("records", "--to-records", "--layout", layout, "-o", out, csv_path)
    assert status == 0, err
    return out.read_bytes()


def test_write_gives_the_bytes_of_the_command(tmp_path, all_types_file):
    status, text, err = run_qv("records", "--layout", ALL_LAYOUT, all_types_file)
    assert status == 0, err
    csv_path = write(tmp_path, text, "all.csv")
    want = to_records(tmp_path, csv_path, ALL_LAYOUT)
    a = records.read(all_types_file, ALL_LAYOUT)
    for data in (a, records.read_frame(all_types_file, ALL_LAYOUT)):
        out = tmp_path / "python.dat"
        assert records.write(out, data, ALL_LAYOUT) == len(a)
        assert out.read_bytes() == want
    f = io.BytesIO()
    records.write(f, a, ALL_LAYOUT)
    assert f.getvalue() == want


def test_write_the_demo_file_back():
    a = records.read(DEMO_DATA, DEMO_LAYOUT)
    f = io.BytesIO()
    records.write(f, a, DEMO_LAYOUT)
    assert f.getvalue() == DEMO_DATA.read_bytes()


def test_negative_zero_as_the_command_keeps_it(tmp_path):
    csv_path = write(tmp_path, b"x\r\n-0\r\n0\r\n", "zero.csv")
    want = to_records(tmp_path, csv_path, "x:real48")
    f = io.BytesIO()
    records.write(f, {"x": np.array([-0.0, 0.0])}, "x:real48")
    assert f.getvalue() == want
    (_, first, second) = qv_csv(write(tmp_path, want), "x:real48")
    got = records.read(want, "x:real48")["x"]
    assert np.signbit(got[0]) == first[0].startswith("-") and not np.signbit(got[1])


@pytest.mark.parametrize("data,error", [
    ({"n": np.array([300])}, records.RecordError),           # beyond int8
    ({"n": np.array([1.5])}, TypeError),
    ({"n": np.array([1]), "extra": np.array([2])}, ValueError),
    ({}, ValueError),
])
def test_write_refuses_what_the_layout_cannot_hold(data, error):
    with pytest.raises(error):
        records.write(io.BytesIO(), data, "n:int8")


def test_write_a_path_is_all_or_nothing(tmp_path):
    target = write(tmp_path, b"old", "t.dat")
    with pytest.raises(records.RecordError):
        records.write(target, {"n": np.array([1, 2, 300])}, "n:int8")
    assert target.read_bytes() == b"old" and sorted(p.name for p in tmp_path.iterdir()) == ["t.dat"]


def test_pandas_frame():
    pd = pytest.importorskip("pandas")
    df = records.read_frame(DEMO_DATA, DEMO_LAYOUT)
    assert isinstance(df, pd.DataFrame) and len(df) == 12
    assert df["principal"].tolist()[:3] == [10000.0, 2500.0, 150000.0]
    assert dict(df.dtypes) == records.frame_dtypes(DEMO_LAYOUT)
    parts = list(records.read_frame(DEMO_DATA, DEMO_LAYOUT, chunksize=5))
    assert [len(p) for p in parts] == [5, 5, 2]


@pytest.mark.parametrize("jd,day", [
    (2299161, datetime.date(1582, 10, 15)),   # first day of the calendar, before pandas' ns range
    (2597641, datetime.date(2399, 12, 31)),   # last day, after it
    (2451545, datetime.date(2000, 1, 1)),
    (0, None),                                # no date
])
def test_pandas_dates_over_the_whole_calendar(tmp_path, jd, day):
    pd = pytest.importorskip("pandas")
    path = write(tmp_path, jd.to_bytes(4, "little") + (2451545).to_bytes(4, "little"))
    df = records.read_frame(path, "d:jd")
    value, second = df["d"][0], df["d"][1]
    if int(pd.__version__.split(".")[0]) >= 2:
        assert df["d"].dtype == np.dtype("datetime64[s]")
        assert (pd.isna(value) if day is None else value.date() == day)
        second = second.date()
    else:
        assert df["d"].dtype == object
        assert value == day and type(value) is type(day)
    assert second == datetime.date(2000, 1, 1)
    out = io.BytesIO()
    records.write(out, df, "d:jd")
    assert out.getvalue() == path.read_bytes()


@pytest.mark.parametrize("layout", ["s:string[12]", "s:chars[12]", "s:text[12]"])
def test_texts_written_and_read_back(layout):
    # UTF-8 fields: characters of one to four bytes, empty texts, zeros at
    # the end of a string[N] (kept) and None (an empty field).
    rng = random.Random(11)
    alphabet = ["a", "Z", "\u00e9", "\u20ac", "\U0001F600", "~"]
    texts = ["".join(rng.choice(alphabet) for _ in range(rng.randrange(4))) for _ in range(500)]
    if layout.startswith("s:string"):
        texts[3] = "ab\0\0"
    f = io.BytesIO()
    records.write(f, {"s": np.array(texts + [None], dtype=object)}, layout, encoding="utf-8")
    got = records.read(f.getvalue(), layout, encoding="utf-8")["s"]
    assert got.tolist() == texts + [""]


@pytest.mark.parametrize("layout,options,args", [
    ("a:int8, r:real48[2], d:date", {}, []),
    ("d:date[8], s:string[3]", {"date_format": "yyyy-MM-dd", "encoding": "cp850"},
     ["--date-format", "yyyy-MM-dd", "--encoding", "cp850"]),
])
def test_describe_as_the_command(layout, options, args):
    status, out, err = run_qv("records", "--layout", layout, "--describe", *args)
    assert status == 0, err
    assert records.layout_of(layout, **options).describe() == out.decode("utf-8")


def test_date_format_fixes_how_dates_read(tmp_path):
    path = write(tmp_path, bytes([10]) + b"1995-03-05")
    a = records.read(path, "d:date", date_format="yyyy-MM-dd")
    assert a["d"][0] == np.datetime64("1995-03-05")
    with pytest.raises(records.RecordError):
        records.read(path, "d:date")   # the profile's order, day month year


def test_write_keeps_the_target_mode_and_writes_devices_straight(tmp_path):
    target = write(tmp_path, b"old", "t.dat")
    target.chmod(0o640)
    records.write(target, {"n": np.array([1, 2])}, "n:int8")
    assert target.read_bytes() == b"\1\2" and (target.stat().st_mode & 0o777) == 0o640
    assert records.write("/dev/null", {"n": np.array([1, 2])}, "n:int8") == 2
    assert sorted(p.name for p in tmp_path.iterdir()) == ["t.dat"]


def bits(a):
    """The values of an array as comparable Python values, NaNs and dates
    by their bits."""
    if a.dtype.kind in "fM":
        return a.view(np.uint64 if a.dtype.itemsize == 8 else np.uint32).tolist()
    return a.tolist()


# Bad forms of the fields of ALL_LAYOUT: (byte offset in the record, bytes).
ALL_BAD_FIELDS = [(30, bytes([0, 0, 1, 0, 0, 0])), (40, bytes([0x7F, 0xF0, 0, 0, 0, 0, 0, 1])), (48, b"\x02"),
                  (49, (5).to_bytes(4, "little")), (53, b"19950229"), (61, bytes([11])),
                  (61, bytes([9]) + b"31.4.1995"), (72, bytes([8])), (83, b"a\0b"),
                  (98, bytes([0, 0, 0, 0, 1, 0]))]


@pytest.mark.parametrize("on_error", ["skip", "null"])
def test_batches_mixing_good_and_bad_records(tmp_path, on_error):
    # Bad fields of every checked type scattered over batches of good
    # records: the whole read gives what reading each record alone gives,
    # in a structured array and in a frame.
    rng = random.Random(11)
    data = [bytearray(all_types_record(rng)) for _ in range(700)]
    for rec in rng.sample(data, 40):
        at, bad = rng.choice(ALL_BAD_FIELDS)
        rec[at:at + len(bad)] = bad
    path = write(tmp_path, b"".join(data))
    with pytest.warns(records.BadRecordsWarning) as caught:
        whole = records.read(path, ALL_LAYOUT, on_error=on_error)
    alone = []
    for rec in data:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", records.BadRecordsWarning)
            alone.append(records.read(bytes(rec), ALL_LAYOUT, on_error=on_error))
    alone = np.concatenate(alone)
    assert whole.dtype == alone.dtype
    for name in whole.dtype.names:
        assert bits(whole[name]) == bits(alone[name]), name
    assert caught[0].message.count == 40
    assert len(whole) == (660 if on_error == "skip" else 700)
    pd = pytest.importorskip("pandas")
    with pytest.warns(records.BadRecordsWarning):
        frame = records.read_frame(path, ALL_LAYOUT, on_error=on_error)
    for col in records.layout_of(ALL_LAYOUT).columns:
        got = frame[col.name].to_numpy()
        want = whole[col.group][:, col.group_index] if col.group_size > 1 else whole[col.name]
        if want.dtype.kind == "M":
            assert pd.isna(got).tolist() == np.isnat(want).tolist(), col.name
        else:
            assert bits(got.astype(want.dtype)) == bits(want), col.name
