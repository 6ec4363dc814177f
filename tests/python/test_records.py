# test_records.py - records of a file as a numpy structured array: the
# demo's data file, every type, and the bad records.
import datetime

import numpy as np
import pytest

from conftest import DEMO_DATA, DEMO_LAYOUT, requires_data
from qv import records

pytestmark = requires_data


def test_demo_file():
    a = records.read(DEMO_DATA, DEMO_LAYOUT)
    assert a.dtype.names == ("opened", "principal", "rate", "term", "name")
    assert a.shape == (12,)
    assert a["opened"][0] == np.datetime64("1995-03-05")
    assert a["opened"][6] == np.datetime64("1582-10-15")
    assert a["principal"].tolist()[:5] == [10000.0, 2500.0, 150000.0, 800.0, -250.0]
    assert a["rate"][10] == 7.0 and a["term"][6] == 442
    assert a["name"][11] == "Lund      "


def write(tmp_path, data):
    p = tmp_path / "r.dat"
    p.write_bytes(bytes(data))
    return p


def test_every_type(tmp_path):
    rec = (b"\xff" + b"\xfe\xff" + b"\x01\x00\x00\x80" + b"\xff" + b"\x34\x12" + b"\xff\xff\xff\xff"
           + bytes([0x81, 0, 0, 0, 0, 0x80]) + (2451545).to_bytes(4, "little") + b"        "
           + bytes([10]) + b"05.03.1995" + bytes([3]) + b"\x80\x81z" + b"JUNK" + b"\0\0\0"
           + b"ab\0\0")
    a = records.read(write(tmp_path, rec * 2), "a:int8, b:int16, c:int32, d:uint8, e:uint16, f:uint32,"
                     " r:real48, j:jd, db:dbdate, dt:date, s:string[7], skip[3], ch:chars[4]")
    row = a[1]
    assert (row["a"], row["b"], row["c"], row["d"], row["e"], row["f"]) == (-1, -2, -2147483647, 255, 0x1234, 2**32 - 1)
    assert row["r"] == -1.0 and row["j"] == np.datetime64("2000-01-01")
    assert np.isnat(row["db"]) and row["dt"] == np.datetime64("1995-03-05")
    assert row["s"] == "\u20ac\x81z" and row["ch"] == "ab"


@pytest.mark.parametrize("layout,data,message", [
    ("x:real48", bytes(6) * 2 + bytes([0, 1, 0, 0, 0, 0]), "record 3: x: a zero with a non-zero fraction"),
    ("d:dbdate", b"19950229", "record 1: d: '19950229' is not a valid date"),
    ("j:jd", (5).to_bytes(4, "little"), "record 1: j: day number 5 is outside the calendar"),
    ("s:string[3]", b"\x04abc", "record 1: s: length byte 4 beyond 3"),
    ("d:date[9]", bytes([9]) + b"31.4.1995", "record 1: d: '31.4.1995' is not a valid date"),
    ("n:int32", b"\0" * 6, "record 2: the file ends after 2 of its 4 bytes"),
])
def test_bad_records(tmp_path, layout, data, message):
    with pytest.raises(records.RecordError) as e:
        records.read(write(tmp_path, data), layout)
    assert str(e.value).startswith(message), str(e.value)


def test_bad_layouts():
    for text in ("x:int64", "x:string", "x:int8, x:int8", "skip[2]"):
        with pytest.raises(ValueError):
            records.parse_layout(text)


def test_pandas_frame():
    pd = pytest.importorskip("pandas")
    df = records.read_frame(DEMO_DATA, DEMO_LAYOUT)
    assert isinstance(df, pd.DataFrame) and len(df) == 12
    assert df["principal"].tolist()[:3] == [10000.0, 2500.0, 150000.0]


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
