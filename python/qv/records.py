"""Fixed-size binary records as numpy structured arrays.

    arr = qv.records.read("accounts.dat",
        "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]")
    arr["principal"].sum()
    df = qv.records.read_frame(...)    # the same as a pandas DataFrame

The layout is the one of ``qv records``: NAME:TYPE items separated by commas
or new lines ('#' comments), types int8/16/32, uint8/16/32 (little-endian),
real48 (float64), jd, dbdate, date[N] (datetime64[D]; NaT for no date:
day number 0, eight blanks, length 0), string[N], chars[N] (str, decoded
from `encoding`, windows-1252 by default, whose five open bytes read as the
control characters U+0081...), skip[N]. A value that is not valid (an
invalid date, a zero with a non-zero fraction, a length byte beyond N)
raises RecordError with the record's number (from 1) and the field's name.
Dates in date[N] fields are read as the date library reads typed dates, in
the user's short-date order.
"""

import codecs
import re
from collections import namedtuple

import numpy as np

from . import date as _date
from . import real48 as _real48

Field = namedtuple("Field", "name type offset size chars")

_FIXED = {"int8": 1, "int16": 2, "int32": 4, "uint8": 1, "uint16": 2, "uint32": 4,
          "real48": 6, "jd": 4, "dbdate": 8}
_COUNTED = ("date", "string", "chars", "skip")
_INT_DTYPES = {"int8": "<i1", "int16": "<i2", "int32": "<i4", "uint8": "u1", "uint16": "<u2",
               "uint32": "<u4"}
_UNIX_EPOCH_JD = 2440588  # day number of 1970-01-01


def _c1(error):
    return "".join(chr(b) for b in error.object[error.start:error.end]), error.end


codecs.register_error("qv_c1", _c1)


class RecordError(ValueError):
    """A record that cannot be read: `record` (from 1), `field` (its name)."""

    def __init__(self, record, field, message):
        where = "record %d: %s: " % (record, field) if field else "record %d: " % record
        super().__init__(where + message)
        self.record, self.field = record, field


def parse_layout(text):
    """The fields of a layout text, with offsets, and the record size."""
    fields, offset, names = [], 0, set()
    for line in text.split("\n"):
        line = line.split("#", 1)[0]
        for item in line.split(","):
            item = item.strip()
            if not item:
                continue
            name, sep, typ = item.partition(":")
            if not sep:
                name, typ = "", item
            name, typ = name.strip(), typ.strip()
            m = re.fullmatch(r"([a-z0-9]+)\s*(?:\[\s*(\d+)\s*\])?", typ)
            if not m or (m.group(1) not in _FIXED and m.group(1) not in _COUNTED):
                raise ValueError("unknown type %r" % typ)
            word, count = m.group(1), m.group(2)
            if word in _FIXED and count is not None:
                raise ValueError("type %r takes no count" % word)
            if word == "date" and count is None:
                count = "10"
            if word in _COUNTED and (count is None or int(count) == 0):
                raise ValueError("type %r needs a count of 1 or more, as in %s[10]" % (word, word))
            n = int(count) if count is not None else 0
            if word in ("string", "date") and n > 255:
                raise ValueError("type %r: at most 255 characters after a length byte" % typ)
            if word != "skip" and not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name):
                raise ValueError("field %r needs a name (letters, digits, _)" % item)
            if name and name in names:
                raise ValueError("field name %r is used twice" % name)
            names.add(name)
            size = _FIXED.get(word, n + (1 if word in ("string", "date") else 0))
            fields.append(Field(name, word, offset, size, n))
            offset += size
    if not any(f.type != "skip" for f in fields):
        raise ValueError("the layout names no field")
    return fields, offset


def _dates_from_jd(jd, empty):
    out = (jd.astype(np.int64) - _UNIX_EPOCH_JD).astype("datetime64[D]")
    out[empty] = np.datetime64("NaT")
    return out


def _first_bad(mask, field, message):
    bad = np.flatnonzero(mask)
    if bad.size:
        raise RecordError(int(bad[0]) + 1, field, message(int(bad[0])))


def read(path, layout, encoding="windows-1252"):
    """The records of the file at `path` as a numpy structured array."""
    fields, size = parse_layout(layout)
    codec = {"windows-1252": "cp1252", "cp1252": "cp1252", "latin-1": "latin-1",
             "latin1": "latin-1", "iso-8859-1": "latin-1"}.get(encoding.lower())
    if codec is None:
        raise ValueError("unknown code page %r (windows-1252 or latin-1)" % encoding)
    data = np.fromfile(path, dtype=np.uint8)
    n = data.size // size
    if data.size % size:
        raise RecordError(n + 1, None, "the file ends after %d of its %d bytes" % (data.size % size, size))
    raw = data[:n * size].reshape(n, size)
    columns, dtypes = [], []
    for f in fields:
        if f.type == "skip":
            continue
        col = raw[:, f.offset:f.offset + f.size]
        if f.type in _INT_DTYPES:
            values = np.ascontiguousarray(col).view(_INT_DTYPES[f.type]).ravel()
        elif f.type == "real48":
            odd = (col[:, 0] == 0) & ((col[:, 1:5] != 0).any(axis=1) | ((col[:, 5] & 0x7F) != 0))
            _first_bad(odd, f.name, lambda i: "a zero with a non-zero fraction (bytes %s)"
                       % bytes(col[i]).hex(" ").upper())
            values = _real48.decode(data, offset=f.offset, stride=size, count=n)
        elif f.type == "jd":
            jd = np.ascontiguousarray(col).view("<i4").ravel()
            empty = jd == 0
            _first_bad(~empty & ((jd < _date.FIRSTJD()) | (jd > _date.LASTJD())), f.name,
                       lambda i: "day number %d is outside the calendar" % jd[i])
            values = _dates_from_jd(jd, empty)
        elif f.type == "dbdate":
            empty = (col == ord(" ")).all(axis=1)
            digits = ((col >= ord("0")) & (col <= ord("9"))).all(axis=1)
            texts = np.ascontiguousarray(col).view("S8").ravel()
            jd = np.zeros(n, dtype=np.int32)
            ok = digits & ~empty
            jd[ok] = _date.dbtext_to_jd_array(texts[ok])
            _first_bad(~empty & (jd == 0), f.name, lambda i: "%r is not a valid date yyyymmdd"
                       % bytes(col[i]).decode("latin-1"))
            values = _dates_from_jd(jd, empty)
        elif f.type in ("date", "string"):
            lengths = col[:, 0]
            _first_bad(lengths > f.chars, f.name,
                       lambda i: "length byte %d beyond %d" % (lengths[i], f.chars))
            texts = [bytes(row[1:1 + row[0]]) for row in col]
            if f.type == "string":
                values = np.array([t.decode(codec, "qv_c1") for t in texts], dtype="U%d" % f.chars)
            else:
                empty = lengths == 0
                jd = _date.makejds_array(texts)
                _first_bad(~empty & (jd == 0), f.name,
                           lambda i: "%r is not a valid date" % texts[i].decode(codec, "qv_c1"))
                values = _dates_from_jd(jd, empty)
        else:  # chars
            values = np.array([bytes(row).split(b"\0", 1)[0].decode(codec, "qv_c1") for row in col],
                              dtype="U%d" % f.chars)
        columns.append(values)
        dtypes.append((f.name, values.dtype))
    out = np.empty(n, dtype=dtypes)
    for (name, _), values in zip(dtypes, columns):
        out[name] = values
    return out


def _frame_dates(pd, values):
    """A date column in the form the installed pandas can hold for every day
    of the calendar (1582..2399): datetime64[s] on pandas 2 and later, whose
    seconds span it; Python datetime.date objects (None for no date) on
    older pandas, whose only datetime64 unit is nanoseconds (1677..2262)."""
    if int(pd.__version__.split(".")[0]) >= 2:
        return pd.Series(values.astype("datetime64[s]"), copy=False)
    dates = values.astype(object)
    dates[np.isnat(values)] = None
    return pd.Series(dates, dtype=object, copy=False)


def read_frame(path, layout, encoding="windows-1252"):
    """The records as a pandas DataFrame (pandas must be installed); date
    columns as _frame_dates gives them."""
    import pandas as pd
    a = read(path, layout, encoding)
    columns = {}
    for name in a.dtype.names:
        values = a[name]
        columns[name] = _frame_dates(pd, values) if values.dtype.kind == "M" else pd.Series(values)
    return pd.DataFrame(columns)
