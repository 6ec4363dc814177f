"""Fixed-size binary records as numpy structured arrays and pandas frames,
read and written by the record engine of libqvdata.

    arr = qv.records.read("accounts.dat",
        "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]")
    arr["principal"].sum()
    df = qv.records.read_frame("accounts.dat", layout)    # a pandas DataFrame
    for part in qv.records.read(f, layout, chunksize=100_000): ...
    qv.records.write("copy.dat", arr, layout)             # the same bytes again

The layout is the one of ``qv records`` (libqvdata compiles it; see
qvdata(3) for its types). The source is a path, a bytes-like object (bytes,
bytearray, memoryview, mmap, numpy array) or a binary file object read
from where it stands; `offset` bytes are skipped first (a file header),
then at most `count` records are read. Options, as the command's:
`encoding` of the text fields (windows-1252 by default), `date_format` of
date[N] fields (the user's profile by default), `on_error` "stop" (a bad
record raises RecordError), "skip" (it is left out) or "null" (its bad
fields read as NaN, NaT, 0, False or ""), both told by one
BadRecordsWarning with their count, `ignore_partial` (a last record cut
short is dropped instead of refused).

The values, by column:

    integer types     the field's own numpy type (int8 .. uint64)
    real48, float*    float64
    bool              bool
    jd, dbdate, date  datetime64[D], NaT for no date
    chars, text       fixed-width str ('U' N; str objects in a frame)
    string            str objects, exactly the characters within the length
                        byte, zeros included (a fixed-width str would drop
                        zeros at the end)

A repeated field (rate:real48[12]) is one field of 12 elements in the
structured array and the columns rate_1 .. rate_12 in a frame.

The whole decode runs in the library, which stores every value in its
final form straight into the fields of the result (dates as
datetime64[D], chars and text fields as fixed-width str), with no Python
statement per record; only string[N] columns pass through UTF-8 buffers,
a batch at a time, on their way to str objects.
"""

import ctypes
import datetime
import functools
import io
import mmap
import os
import stat
import tempfile
import warnings

import numpy as np

from . import _args, _engine
from ._engine import Layout, LayoutError, RecordError  # noqa: F401 (part of the interface)

_UNIX_EPOCH_JD = 2440588  # day number of 1970-01-01
_ORDINAL_1_JD = 1721426  # day number of 0001-01-01, datetime.date's day 1
_NAT = np.iinfo(np.int64).min
_BATCH = 1 << 14  # records per library call: bounded temporaries, warm caches
_INT_DTYPES = {"int8": "i1", "int16": "i2", "int32": "i4", "int64": "i8", "uint8": "u1",
               "uint16": "u2", "uint32": "u4", "uint64": "u8"}


class BadRecordsWarning(UserWarning):
    """Bad records met under on_error="skip" (left out) or "null" (read
    with null fields): `count` of them, told once per read."""

    def __init__(self, count, on_error):
        what = "left out" if on_error == "skip" else "read with null fields"
        super().__init__("%d bad record%s %s" % (count, "" if count == 1 else "s", what))
        self.count = count


def layout_of(layout, encoding=None, date_format=None):
    """A compiled Layout from a layout text (or the Layout itself)."""
    if isinstance(layout, Layout):
        if encoding is not None or date_format is not None:
            raise ValueError("encoding and date_format belong to the Layout already compiled")
        return layout
    return _engine.compiled(layout, encoding, date_format)


def _dtype(col, fixed_texts=True):
    """The numpy type of one column's values: with fixed_texts, chars[N]
    and text[N] as fixed-width str ('U' N), which no value of theirs can
    outgrow and none of whose values ends in a zero character (so numpy's
    dropping of trailing zeros loses nothing); string[N], whose characters
    may end in zeros, and every text without fixed_texts, as str objects."""
    if col.column == _engine.INT64 or col.column == _engine.UINT64:
        return np.dtype(_INT_DTYPES[col.type])
    if col.column == _engine.TEXT:
        return np.dtype("U%d" % col.chars) if fixed_texts and col.type in ("chars", "text") else np.dtype("O")
    return np.dtype({_engine.DOUBLE: "f8", _engine.BOOL: "?", _engine.DAY: "M8[D]"}[col.column])


def dtype(layout, **options):
    """The numpy structured dtype that read() gives for a layout, known
    without reading a record."""
    fields = []
    for col in layout_of(layout, **options).columns:
        if col.group_size > 1:
            if col.group_index == 0:
                fields.append((col.group, _dtype(col), (col.group_size,)))
        else:
            fields.append((col.name, _dtype(col)))
    return np.dtype(fields)


def frame_dtypes(layout, **options):
    """{column name: numpy dtype} of the frame that read_frame gives, in
    column order, with the installed pandas' form of dates."""
    import pandas as pd
    dates = np.dtype("M8[s]") if _pandas_major(pd) >= 2 else np.dtype("O")
    return {col.name: dates if col.column == _engine.DAY else _dtype(col, False)
            for col in layout_of(layout, **options).columns}


# ---- reading -------------------------------------------------------------


def _char_offsets(raw, offsets):
    """The offsets in characters of UTF-8 texts cut at byte `offsets`, and
    whether every character is one byte."""
    if not raw.size or raw.max() < 0x80:
        return offsets, True
    lead = (raw & 0xC0) != 0x80
    chars = np.zeros(raw.size + 1, dtype=np.int64)
    np.cumsum(lead, out=chars[1:])
    return chars[offsets], False


def _texts(offsets, data, used, width):
    """str objects from UTF-8 `data[:used]` cut at `offsets` (count + 1,
    the first one 0), none longer than `width` characters: made as a
    fixed-width str array and turned into objects by numpy, in C; only the
    texts that end in a zero character, which the fixed-width form drops,
    are cut out of the bytes one by one."""
    fixed = np.empty(offsets.size - 1, dtype="U%d" % max(width, 1))
    _fixed_texts(offsets, data, used, fixed)
    out = fixed.astype(object)
    if used:
        starts, ends = offsets[:-1].astype(np.int64), offsets[1:].astype(np.int64)
        for i in np.flatnonzero((ends > starts) & (data[np.maximum(ends, 1) - 1] == 0)).tolist():
            out[i] = data[starts[i]:ends[i]].tobytes().decode("utf-8")
    return out


def _code_points(raw):
    """The code point of each character of valid UTF-8 bytes."""
    at = np.flatnonzero((raw & 0xC0) != 0x80)
    pad = np.zeros(raw.size + 3, dtype=np.uint32)
    pad[:raw.size] = raw
    b0, b1, b2, b3 = pad[at], pad[at + 1] & 0x3F, pad[at + 2] & 0x3F, pad[at + 3] & 0x3F
    return np.where(b0 < 0x80, b0, np.where(b0 < 0xE0, (b0 & 0x1F) << 6 | b1, np.where(
        b0 < 0xF0, (b0 & 0x0F) << 12 | b1 << 6 | b2, (b0 & 0x07) << 18 | b1 << 12 | b2 << 6 | b3)))


def _fixed_texts(offsets, data, used, dest):
    """Fills `dest` (a 'U' N array, one element a text) with the UTF-8
    texts of `data[:used]` cut at `offsets`: the code points go straight
    into the rows of an (n, N) array of UCS-4, which is what 'U' N is."""
    raw = data[:used]
    chars, one_byte = _char_offsets(raw, offsets)
    points = raw if one_byte else _code_points(raw)
    width = dest.dtype.itemsize // 4
    if dest.flags.c_contiguous:
        grid = dest.view(np.uint32).reshape(dest.size, width)
        grid[...] = 0
    else:  # a field of a structured array
        grid = np.zeros((dest.size, width), dtype=np.uint32)
    grid[np.arange(width) < np.diff(chars.astype(np.int64))[:, None]] = points
    if not dest.flags.c_contiguous:
        dest[...] = grid.view(dest.dtype).reshape(dest.shape)


_HUGE_PAGE_BYTES = 2 << 20
_MADV_HUGEPAGE = 14  # Linux


@functools.lru_cache(maxsize=None)
def _madvise():
    """libc's madvise on Linux, else None."""
    if not os.uname().sysname == "Linux":
        return None
    try:
        f = ctypes.CDLL(None, use_errno=True).madvise
    except (OSError, AttributeError):
        return None
    f.argtypes, f.restype = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int], ctypes.c_int
    return f


def _empty(n, dt):
    """np.empty(n, dt), with the whole 2 MiB pages within a large array
    asked to be huge pages: a result of many MiB is written once, and on
    this system the first touch of each 4 KiB page costs more than filling
    it. Where the system says no, the array is the same, on small pages."""
    a = np.empty(n, dtype=dt)
    madvise = _madvise() if a.nbytes >= 2 * _HUGE_PAGE_BYTES else None
    if madvise is not None:
        start = -a.ctypes.data % _HUGE_PAGE_BYTES + a.ctypes.data
        end = (a.ctypes.data + a.nbytes) // _HUGE_PAGE_BYTES * _HUGE_PAGE_BYTES
        madvise(start, end - start, _MADV_HUGEPAGE)
    return a


def _direct(col):
    """Whether qv_records_decode_to stores the column's values in their
    final form itself: every column but string[N] (str objects) and texts
    of no characters."""
    return col.column != _engine.TEXT or (col.type in ("chars", "text") and col.chars > 0)


def _target(col, place):
    """The qv_target of a column whose values go straight into `place` (a
    one-dimensional array or a field of a structured array)."""
    if col.column == _engine.TEXT:
        form = _engine.TARGET_UCS4
    elif col.column == _engine.DAY:
        form = _engine.TARGET_DAYS
    elif col.column in (_engine.INT64, _engine.UINT64):
        form = _engine.TARGET_FIELD
    else:
        form = _engine.TARGET_COLUMN
    return _engine.Target(place.ctypes.data, place.strides[0], form, col.chars, None)


class _Decoder:
    """Decodes records straight into the arrays of the result: the library
    stores each value in its final form (numbers in their dtype, dates as
    datetime64[D], chars[N] and text[N] as fixed-width str) in the fields
    of a structured array or in whole columns for a frame. Only string[N]
    columns, whose values are str objects, go through UTF-8 buffers, a
    batch at a time."""

    def __init__(self, layout, on_error):
        if on_error not in _engine.ON_ERROR:
            raise ValueError("on_error must be 'stop', 'skip' or 'null', not %r" % (on_error,))
        self.layout, self.on_error = layout, _engine.ON_ERROR[on_error]
        self.cols = layout.columns
        self.bad = 0
        self._objects = [i for i, col in enumerate(self.cols) if not _direct(col)]
        bufs = {}
        self._columns = (_engine.Column * len(self.cols))()
        for i in self._objects:
            col = self.cols[i]
            b = {"offsets": np.zeros(_BATCH + 1, dtype=np.uint64),
                 "bytes": np.empty(max(_BATCH * col.text_bound, 1), dtype=np.uint8)}
            c = self._columns[i]
            c.offsets, c.bytes = b["offsets"].ctypes.data, b["bytes"].ctypes.data
            c.bytes_capacity = b["bytes"].size
            bufs[i] = b
        self._bufs = bufs

    def _raise(self, status, error):
        field = self.cols[error.column].name if error.column < len(self.cols) else None
        message = error.message.decode("utf-8", "replace") or _engine.status_text(status)
        raise RecordError(message, int(error.record), field)

    def _object_texts(self, base, n, first_record, places):
        """The string[N] columns, batch by batch through UTF-8 buffers (the
        other columns left out of these calls)."""
        size = self.layout.record_size
        done = at = 0
        error = _engine.RecordErrorInfo()
        while done < n:
            k = min(_BATCH, n - done)
            for i in self._objects:
                self._columns[i].bytes_used = 0
            status, rows, _ = self.layout.decode(base + done * size, k, self.on_error, first_record + done,
                                                 self._columns, error)
            if status >= _engine.FAILED:
                self._raise(status, error)
            for i in self._objects:
                b, c, col = self._bufs[i], self._columns[i], self.cols[i]
                dest = places[i][at:at + rows]
                if dest.dtype.kind == "U":
                    _fixed_texts(b["offsets"][:rows + 1], b["bytes"], c.bytes_used, dest)
                else:
                    dest[...] = _texts(b["offsets"][:rows + 1], b["bytes"], c.bytes_used, col.chars)
            done, at = done + k, at + rows
        return at

    def decode(self, records, first_record, structured):
        """The records of `records` (a uint8 array of whole records),
        numbered from first_record in messages, as a structured array, or
        as {column name: array} with texts as str objects."""
        n = records.size // self.layout.record_size
        if structured:
            out = _empty(n, dtype(self.layout))
            places = [out[col.group][:, col.group_index] if col.group_size > 1 else out[col.name]
                      for col in self.cols]
        else:
            places = [_empty(n, _dtype(col, _direct(col))) for col in self.cols]
        targets = (_engine.Target * len(self.cols))()
        for i, (col, place) in enumerate(zip(self.cols, places)):
            if _direct(col):
                targets[i] = _target(col, place)
        error = _engine.RecordErrorInfo()
        base = records.ctypes.data
        status, rows, bad = self.layout.decode_to(base, n, self.on_error, first_record, targets, error)
        if status >= _engine.FAILED:
            self._raise(status, error)
        self.bad += bad
        if self._objects:
            self._object_texts(base, n, first_record, places)
        if structured:
            return out[:rows]
        columns = {}
        for col, a in zip(self.cols, places):
            a = a[:rows]
            columns[col.name] = a.astype(object) if a.dtype.kind == "U" else a
        return columns


def _is_bytes_like(source):
    if isinstance(source, (bytes, bytearray, memoryview, np.ndarray, mmap.mmap)):
        return True
    try:
        memoryview(source)
    except TypeError:
        return False
    return not hasattr(source, "read")


class _Input:
    """Records from a path, a bytes-like object or a binary file object,
    handed out as uint8 arrays of whole records; the bytes left after the
    last whole record are told by `tail`."""

    def __init__(self, source, record_size, offset, count):
        self.size = record_size
        self.offset = _args.count(offset, "offset")
        self.left = None if count is None else _args.count(count, "count")
        self.tail = 0
        self._view, self._file, self._close = None, None, False
        self.in_memory = _is_bytes_like(source)
        if self.in_memory:
            view = np.frombuffer(memoryview(source).cast("B"), dtype=np.uint8)
            self._view = view[min(self.offset, view.size):]
        elif isinstance(source, (str, bytes, os.PathLike)):
            self._file, self._close = open(source, "rb"), True
            self._skip()
        elif hasattr(source, "read"):
            self._file = source
            self._skip()
        else:
            raise TypeError("a source is a path, a bytes-like object or a binary file, not %s"
                            % type(source).__name__)

    def _skip(self):
        if not self.offset:
            return
        try:
            self._file.seek(self.offset, io.SEEK_CUR)
        except (AttributeError, OSError, io.UnsupportedOperation):
            left = self.offset
            while left:
                got = self._file.read(min(left, 1 << 20))
                if not got:
                    break
                left -= len(got)

    def close(self):
        if self._close:
            self._file.close()

    def _want(self, records):
        return records if self.left is None else min(records, self.left)

    def chunks(self, records_per_chunk):
        """uint8 arrays of up to records_per_chunk whole records (None: all
        in one)."""
        if self._view is not None:
            view = self._view
            whole = self._want(view.size // self.size)
            self.tail = 0 if self.left is not None and whole == self.left else view.size - whole * self.size
            step = whole if records_per_chunk is None else records_per_chunk
            for at in range(0, whole, max(step, 1)):
                k = min(step, whole - at)
                yield view[at * self.size:(at + k) * self.size]
            return
        if (records_per_chunk is None and self.left is None and self._close
                and stat.S_ISREG(os.fstat(self._file.fileno()).st_mode)):
            data = np.fromfile(self._file, dtype=np.uint8)
            whole = data.size // self.size
            self.tail = data.size - whole * self.size
            if whole:
                yield data[:whole * self.size]
            return
        step = records_per_chunk or max(_BATCH, (64 << 20) // self.size)
        carry = b""
        while self.left is None or self.left > 0:
            k = self._want(step)
            buf = np.empty(k * self.size, dtype=np.uint8)
            buf[:len(carry)] = np.frombuffer(carry, dtype=np.uint8)
            got = len(carry) + _read_into(self._file, memoryview(buf)[len(carry):])
            whole = got // self.size
            carry = buf[whole * self.size:got].tobytes()
            if whole:
                if self.left is not None:
                    self.left -= whole
                yield buf[:whole * self.size]
            if got < buf.size:
                break
        self.tail = 0 if self.left == 0 else len(carry)


def _read_into(f, view):
    """Fills `view` from f as far as the input goes; the bytes read."""
    total = 0
    readinto = getattr(f, "readinto", None)
    while total < len(view):
        if readinto is not None:
            n = readinto(view[total:])
        else:
            data = f.read(len(view) - total)
            n = len(data) if data else 0
            view[total:total + n] = data
        if not n:
            break
        total += n
    return total


def _check_tail(inp, records_read, ignore_partial, first_record):
    if inp.tail and not ignore_partial:
        number = first_record + records_read
        raise RecordError("record %d: the %s ends after %d of its %d bytes"
                          % (number, "data" if inp.in_memory else "file", inp.tail, inp.size), number)


def _parts(source, layout, offset, count, chunksize, on_error, ignore_partial, first_record, structured):
    """Generator of the decoded chunks of the input (see _Decoder.decode)."""
    decoder = _Decoder(layout, on_error)
    inp = _Input(source, layout.record_size, offset, count)
    try:
        number = first_record
        for records in inp.chunks(chunksize):
            yield decoder.decode(records, number, structured)
            number += records.size // layout.record_size
        _check_tail(inp, number - first_record, ignore_partial, first_record)
    finally:
        inp.close()
    if decoder.bad:
        warnings.warn(BadRecordsWarning(decoder.bad, on_error), stacklevel=3)


def _reader(source, layout, offset, count, chunksize, options, structured):
    """The whole input decoded (a structured array, or {name: column}), or
    with chunksize an iterator of it per chunk of that many records."""
    encoding, date_format = options.pop("encoding", None), options.pop("date_format", None)
    on_error, ignore_partial = options.pop("on_error", "stop"), options.pop("ignore_partial", False)
    first_record = options.pop("first_record", 1)
    if options:
        raise TypeError("unknown option %s" % ", ".join(sorted(options)))
    lay = layout_of(layout, encoding, date_format)
    if chunksize is not None:
        chunksize = _args.count(chunksize, "chunksize") or 1
    parts = _parts(source, lay, offset, count, chunksize, on_error, ignore_partial, first_record, structured)
    if chunksize is not None:
        return lay, parts
    parts = list(parts)
    if len(parts) == 1:
        return lay, parts[0]
    if structured:
        return lay, np.concatenate(parts) if parts else np.empty(0, dtype=dtype(lay))
    if not parts:
        return lay, {col.name: np.empty(0, dtype=_dtype(col, False)) for col in lay.columns}
    return lay, {name: np.concatenate([p[name] for p in parts]) for name in parts[0]}


def read(source, layout, offset=0, count=None, chunksize=None, **options):
    """The records of `source` as one numpy structured array, or with
    `chunksize` an iterator of arrays of up to that many records each.
    Options: encoding, date_format, on_error, ignore_partial, and
    first_record (the number of the first record read, in messages)."""
    _, got = _reader(source, layout, offset, count, chunksize, options, True)
    return got


def read_frame(source, layout, offset=0, count=None, chunksize=None, **options):
    """The records as a pandas DataFrame (pandas must be installed), or with
    `chunksize` an iterator of frames; texts as str objects, dates as
    _frame_dates gives them; arguments as read()."""
    lay, got = _reader(source, layout, offset, count, chunksize, options, False)
    if chunksize is not None:
        return (_frame(lay, cols) for cols in got)
    return _frame(lay, got)


def _pandas_major(pd):
    return int(pd.__version__.split(".")[0])


def _frame_dates(pd, values):
    """A date column in the form the installed pandas can hold for every day
    of the calendar (1582..2399): datetime64[s] on pandas 2 and later, whose
    seconds span it; Python datetime.date objects (None for no date) on
    older pandas, whose only datetime64 unit is nanoseconds (1677..2262)."""
    if _pandas_major(pd) >= 2:
        return pd.Series(values.astype("datetime64[s]"), copy=False)
    dates = values.astype(object)
    dates[np.isnat(values)] = None
    return pd.Series(dates, dtype=object, copy=False)


def _frame(lay, columns):
    import pandas as pd
    data = {}
    for col in lay.columns:
        values = columns[col.name]
        data[col.name] = _frame_dates(pd, values) if col.column == _engine.DAY else pd.Series(values, copy=False)
    return pd.DataFrame(data)


# ---- writing -------------------------------------------------------------


def _source_columns(data, lay):
    """{column name: values} of a structured array, a DataFrame or a dict
    of columns, matched to the layout's columns by name; a missing or an
    extra column is a ValueError that names it."""
    if isinstance(data, np.ndarray):
        if data.dtype.names is None:
            raise TypeError("records are written from a structured array, a DataFrame or a dict")
        get, names = (lambda name: data[name]), list(data.dtype.names)
    elif hasattr(data, "columns") and hasattr(data, "__getitem__"):  # a DataFrame
        get, names = (lambda name: data[name].to_numpy()), [str(c) for c in data.columns]
    elif isinstance(data, dict):
        get, names = (lambda name: np.asarray(data[name])), list(data)
    else:
        raise TypeError("records are written from a structured array, a DataFrame or a dict, not %s"
                        % type(data).__name__)
    out, used = {}, set()
    for col in lay.columns:
        if col.name in names:
            out[col.name] = get(col.name)
            used.add(col.name)
        elif col.group_size > 1 and col.group in names:
            group = get(col.group)
            if group.ndim != 2 or group.shape[1] != col.group_size:
                raise ValueError("field %r needs %d values a row" % (col.group, col.group_size))
            out[col.name] = group[:, col.group_index]
            used.add(col.group)
        else:
            raise ValueError("the data has no column %r of the layout" % col.name)
    extra = [n for n in names if n not in used]
    if extra:
        raise ValueError("the data's column %r is not in the layout" % extra[0])
    lengths = {len(v) for v in out.values()}
    return out, (lengths.pop() if lengths else 0)


def _present(a):
    """Mask of the elements of an object array that hold a value: None,
    NaN and NaT (pandas' missing values) do not; compared in C, element by
    element, with no Python statement per element."""
    return np.not_equal(a, None) & np.equal(a, a)


def _object_days(a, name):
    """(jd int32, valid uint8) of an object array of dates."""
    valid = _present(a)
    values = a[valid]
    jd = np.zeros(a.shape, dtype=np.int32)
    if set(map(type, values)) <= {datetime.date}:
        # datetime.date counts days from 0001-01-01 (day 1), day number 1721426.
        ordinals = np.fromiter(map(datetime.date.toordinal, values), dtype=np.int64, count=values.size)
        jd[valid] = ordinals + (_ORDINAL_1_JD - 1)
        return jd, valid.astype(np.uint8)
    try:
        days = np.array(values.tolist(), dtype="M8[s]")
    except (TypeError, ValueError) as e:
        raise TypeError("column %r needs dates: %s" % (name, e)) from None
    sub, _ = _day_numbers(days, name)
    jd[valid] = sub
    return jd, valid.astype(np.uint8)


def _day_numbers(values, name):
    """(jd int32, valid uint8) of dates: datetime64 of any unit (whole days
    only), datetime.date objects, None/NaT for no date, or day numbers."""
    a = np.asarray(values)
    if a.dtype.kind in "iu":
        jd = _args.integer_array(a, np.int32, name)
        return jd, (jd != 0).astype(np.uint8)
    if a.dtype == object:
        return _object_days(a, name)
    if a.dtype.kind != "M":
        raise TypeError("column %r needs dates, not %s" % (name, a.dtype))
    days = a.astype("M8[D]")
    if ((days != a) & ~np.isnat(a)).any():
        raise ValueError("column %r holds a time of day; only whole days are written" % name)
    nat = np.isnat(days)
    jd = np.where(nat, 0, days.view(np.int64) + _UNIX_EPOCH_JD)
    return jd.astype(np.int32), (~nat).astype(np.uint8)


def _utf8(values, name):
    """(offsets uint64, UTF-8 bytes, valid uint8) of a column of texts;
    None (or NaN, pandas' missing value) writes the field empty."""
    a = np.asarray(values, dtype=object)
    valid = _present(a)
    texts = np.where(valid, a, "")
    if not set(map(type, texts)) <= {str}:
        raise TypeError("column %r needs texts (str)" % name)
    encoded = list(map(str.encode, texts))
    offsets = np.zeros(a.size + 1, dtype=np.uint64)
    np.cumsum(np.fromiter(map(len, encoded), dtype=np.uint64, count=a.size), out=offsets[1:])
    raw = np.frombuffer(b"".join(encoded) or b"\0", dtype=np.uint8)
    return offsets, raw, valid.astype(np.uint8)


def _encode_column(col, values):
    """The buffers of one column for qv_records_encode."""
    if col.column == _engine.TEXT:
        offsets, raw, valid = _utf8(values, col.name)
        return {"offsets": offsets, "bytes": raw, "valid": valid}
    if col.column == _engine.DAY:
        jd, valid = _day_numbers(values, col.name)
        return {"values": jd, "valid": valid}
    if col.column == _engine.DOUBLE:
        a = np.asarray(values)
        if a.dtype.kind not in "fiu":
            raise TypeError("column %r needs numbers, not %s" % (col.name, a.dtype))
        return {"values": np.ascontiguousarray(a, dtype=np.float64)}
    if col.column == _engine.BOOL:
        a = np.asarray(values)
        if a.dtype.kind != "b":
            a = _args.integer_array(a, np.uint8, col.name)
        return {"values": np.ascontiguousarray(a, dtype=np.uint8)}
    target = np.uint64 if col.column == _engine.UINT64 else np.int64
    return {"values": _args.integer_array(values, target, col.name)}


def write(target, data, layout, *, encoding=None, date_format=None):
    """Writes the rows of `data` (a structured array as read() gives, a
    DataFrame as read_frame() gives, or a dict of columns) as records to
    `target` (a path, replaced whole, or a binary file object, written
    where it stands): the bytes `qv records --to-records` writes for the
    same values. Returns the number of records written."""
    lay = layout_of(layout, encoding, date_format)
    source, n = _source_columns(data, lay)
    bufs = [_encode_column(col, source[col.name]) for col in lay.columns]
    if isinstance(target, (str, bytes, os.PathLike)):
        _replace_whole(os.fsdecode(target), lambda f: _encode_into(f, lay, bufs, n))
    else:
        _encode_into(target, lay, bufs, n)
    return n


def _replace_whole(path, fill):
    """Runs fill(file) on a new file beside `path` and renames it over
    `path` when fill returns: readers see the old file or the whole new
    one, never a part, and a failure leaves the old file as it was. The
    new file gets the old one's permissions (or those a new file gets).
    Anything but a regular file (a device, a FIFO) is written straight."""
    try:
        st = os.stat(path)
    except FileNotFoundError:
        st = None
    if st is not None and not stat.S_ISREG(st.st_mode):
        with open(path, "wb") as f:
            fill(f)
        return
    folder, base = os.path.split(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(prefix="." + base + ".", suffix=".tmp", dir=folder)
    try:
        with os.fdopen(fd, "wb") as f:
            fill(f)
        if st is not None:
            mode = stat.S_IMODE(st.st_mode)
        else:
            umask = os.umask(0)
            os.umask(umask)
            mode = 0o666 & ~umask
        os.chmod(tmp, mode)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def _encode_into(f, lay, bufs, n):
    size = lay.record_size
    columns = (_engine.Column * len(lay.columns))()
    out = np.empty(min(n, _BATCH) * size, dtype=np.uint8)
    for start in range(0, n, _BATCH):
        k = min(_BATCH, n - start)
        for c, b in zip(columns, bufs):
            if "valid" in b:
                c.valid = b["valid"].ctypes.data + start
            if "offsets" in b:
                c.offsets = b["offsets"].ctypes.data + start * 8
                c.bytes = b["bytes"].ctypes.data
                c.bytes_capacity = c.bytes_used = b["bytes"].size
            else:
                c.values = b["values"].ctypes.data + start * b["values"].itemsize
        error = _engine.RecordErrorInfo()
        status = lay.encode(columns, k, out.ctypes.data, error)
        if status >= _engine.FAILED:
            field = lay.columns[error.column].name if error.column < len(lay.columns) else None
            message = error.message.decode("utf-8", "replace") or _engine.status_text(status)
            raise RecordError(message, int(error.record), field)
        f.write(memoryview(out)[:k * size])


# ---- Dask ----------------------------------------------------------------


def read_dask(paths, layout, blocksize="64MiB", **options):
    """A dask.dataframe of the records of many files (a glob, a path or a
    list of them): one partition per file or per record-aligned range of
    about `blocksize` bytes; its dtypes come from the layout, no record is
    read to know them. Options as read_frame (offset and count apply to
    each file). See qv.records_dask."""
    from . import records_dask
    return records_dask.read_dask(paths, layout, blocksize, **options)


def to_dask_records(frame, folder, layout, **options):
    """Writes each partition of a dask.dataframe as one record file
    part.00000.dat, part.00001.dat, ... in `folder`; the paths written."""
    from . import records_dask
    return records_dask.to_dask_records(frame, folder, layout, **options)
