"""The record engine of libqvdata through ctypes: compiled layouts and the
decode and encode calls over numpy buffers.

A Layout owns one compiled qv_layout (freed with the Layout) and knows its
columns as libqvdata describes them; the numpy and pandas forms are built
in qv.records from what is here. Every call goes straight to the library,
which releases nothing it was not given: the column buffers are numpy
arrays that live as long as the call.
"""

import ctypes
import functools

from . import _lib

_sz, _vp = ctypes.c_size_t, ctypes.c_void_p

# qv_data_status values this module tells apart.
OK, ZERO_FORM, BOUNDS, LAYOUT, RECORD, PARTIAL = 0, 2, 9, 12, 13, 14
FAILED = 3

# qv_column_kind
DOUBLE, INT64, DAY, BOOL, TEXT, UINT64 = range(6)
# qv_on_error
ON_ERROR = {"stop": 0, "skip": 1, "null": 2}
# qv_field_type, in the order of the C enumeration
FIELD_TYPES = ("int8", "int16", "int32", "int64", "uint8", "uint16", "uint32", "uint64", "real48",
               "float32", "float64", "bool", "jd", "dbdate", "date", "string", "chars", "text", "skip")
NO_COLUMN = ctypes.c_size_t(-1).value


class FieldInfo(ctypes.Structure):
    _fields_ = [("name", ctypes.c_char_p), ("group", ctypes.c_char_p), ("group_index", _sz),
                ("group_size", _sz), ("type", ctypes.c_int), ("big_endian", ctypes.c_int),
                ("offset", _sz), ("size", _sz), ("chars", _sz), ("column", ctypes.c_int),
                ("text_bound", _sz), ("type_text", ctypes.c_char_p)]


class LayoutOptions(ctypes.Structure):
    _fields_ = [("encoding", ctypes.c_char_p), ("date_format", ctypes.c_char_p)]


class LayoutErrorInfo(ctypes.Structure):
    _fields_ = [("line", ctypes.c_uint), ("column", ctypes.c_uint), ("message", ctypes.c_char * 256)]


class RecordErrorInfo(ctypes.Structure):
    _fields_ = [("record", ctypes.c_uint64), ("column", _sz), ("message", ctypes.c_char * 300)]


class Column(ctypes.Structure):
    _fields_ = [("values", _vp), ("valid", _vp), ("offsets", _vp), ("bytes", _vp),
                ("bytes_capacity", _sz), ("bytes_used", _sz)]


class Target(ctypes.Structure):
    _fields_ = [("values", _vp), ("stride", _sz), ("form", ctypes.c_int), ("chars", _sz), ("valid", _vp)]


# qv_target_form
TARGET_COLUMN, TARGET_FIELD, TARGET_DAYS, TARGET_UCS4 = range(4)

_SIGNATURES = {
    "qv_layout_compile": (ctypes.c_int, [ctypes.c_char_p, _sz, ctypes.POINTER(LayoutOptions),
                                         ctypes.POINTER(_vp), ctypes.POINTER(LayoutErrorInfo)]),
    "qv_layout_free": (None, [_vp]),
    "qv_layout_record_size": (_sz, [_vp]),
    "qv_layout_column_count": (_sz, [_vp]),
    "qv_layout_column": (ctypes.c_int, [_vp, _sz, ctypes.POINTER(FieldInfo)]),
    "qv_layout_describe": (ctypes.c_int, [_vp, ctypes.c_char_p, _sz, ctypes.POINTER(_sz)]),
    "qv_records_decode": (ctypes.c_int, [_vp, _vp, _sz, ctypes.c_int, ctypes.c_uint64,
                                         ctypes.POINTER(Column), ctypes.POINTER(_sz),
                                         ctypes.POINTER(_sz), ctypes.POINTER(RecordErrorInfo)]),
    "qv_records_decode_to": (ctypes.c_int, [_vp, _vp, _sz, ctypes.c_int, ctypes.c_uint64,
                                            ctypes.POINTER(Target), ctypes.POINTER(_sz),
                                            ctypes.POINTER(_sz), ctypes.POINTER(RecordErrorInfo)]),
    "qv_records_encode": (ctypes.c_int, [_vp, ctypes.POINTER(Column), _sz, _vp,
                                         ctypes.POINTER(RecordErrorInfo)]),
    "qv_data_status_text": (ctypes.c_char_p, [ctypes.c_int]),
}


@functools.lru_cache(maxsize=None)
def library():
    lib = _lib.load("qvdata")
    for name, (res, args) in _SIGNATURES.items():
        f = getattr(lib, name)
        f.restype, f.argtypes = res, args
    return lib


def status_text(status):
    return library().qv_data_status_text(status).decode("ascii", "replace")


class LayoutError(ValueError):
    """A layout text that does not compile; `line` and `column` (from 1)
    place the fault in the text (0 when it has no place)."""

    def __init__(self, message, line=0, column=0):
        super().__init__(message)
        self.line, self.column = line, column

    def __reduce__(self):  # raised on a worker, raised again where it is computed
        return (type(self), (str(self), self.line, self.column))


class RecordError(ValueError):
    """A record that cannot be read or written: `record` (from 1) and
    `field` (the column's name, None for the record as a whole)."""

    def __init__(self, message, record, field=None):
        super().__init__(message)
        self.record, self.field = record, field

    def __reduce__(self):
        return (type(self), (str(self), self.record, self.field))


class Layout:
    """A compiled layout: `record_size`, `columns` (FieldInfo values with
    str names), `describe()`. Immutable; one may serve many threads."""

    def __init__(self, text, encoding=None, date_format=None):
        lib = library()
        raw = text.encode("utf-8") if isinstance(text, str) else bytes(text)
        options = LayoutOptions(encoding.encode("ascii") if encoding else None,
                                date_format.encode("utf-8") if date_format else None)
        handle, error = _vp(), LayoutErrorInfo()
        status = lib.qv_layout_compile(raw, len(raw), ctypes.byref(options), ctypes.byref(handle),
                                       ctypes.byref(error))
        if status != OK or not handle.value:
            message = error.message.decode("utf-8", "replace") or status_text(status)
            if status == LAYOUT:
                raise LayoutError(message, error.line, error.column)
            raise ValueError(message)
        self._handle = handle.value
        self._free = lib.qv_layout_free
        self.text, self.encoding, self.date_format = text, encoding, date_format
        self.record_size = lib.qv_layout_record_size(self._handle)
        self.columns = []
        for i in range(lib.qv_layout_column_count(self._handle)):
            info = FieldInfo()
            lib.qv_layout_column(self._handle, i, ctypes.byref(info))
            self.columns.append(_Info(info))

    def __del__(self):
        if getattr(self, "_handle", None):
            self._free(self._handle)
            self._handle = None

    def __reduce__(self):  # pickled as its text, compiled again where it lands
        return (Layout, (self.text, self.encoding, self.date_format))

    def describe(self):
        """The layout field by field as `qv records --describe` prints it."""
        lib, n = library(), _sz()
        lib.qv_layout_describe(self._handle, None, 0, ctypes.byref(n))
        buf = ctypes.create_string_buffer(n.value + 1)
        lib.qv_layout_describe(self._handle, buf, len(buf), ctypes.byref(n))
        return buf.raw[:n.value].decode("utf-8")

    def decode(self, records, count, on_error, first_record, columns, error):
        rows, bad = _sz(), _sz()
        status = library().qv_records_decode(self._handle, records, count, on_error, first_record,
                                             columns, ctypes.byref(rows), ctypes.byref(bad),
                                             ctypes.byref(error))
        return status, rows.value, bad.value

    def decode_to(self, records, count, on_error, first_record, targets, error):
        rows, bad = _sz(), _sz()
        status = library().qv_records_decode_to(self._handle, records, count, on_error, first_record,
                                                targets, ctypes.byref(rows), ctypes.byref(bad),
                                                ctypes.byref(error))
        return status, rows.value, bad.value

    def encode(self, columns, count, records, error):
        return library().qv_records_encode(self._handle, columns, count, records, ctypes.byref(error))


class _Info:
    """One column of a layout with Python values."""

    __slots__ = ("name", "group", "group_index", "group_size", "type", "big_endian", "offset",
                 "size", "chars", "column", "text_bound", "type_text")

    def __init__(self, info):
        self.name = info.name.decode("ascii")
        self.group = info.group.decode("ascii")
        self.type = FIELD_TYPES[info.type]
        self.type_text = info.type_text.decode("ascii")
        for k in ("group_index", "group_size", "big_endian", "offset", "size", "chars", "column",
                  "text_bound"):
            setattr(self, k, getattr(info, k))

    def __repr__(self):
        return "<column %s: %s at %d>" % (self.name, self.type_text, self.offset)


@functools.lru_cache(maxsize=64)
def compiled(text, encoding=None, date_format=None):
    """The Layout of a text, compiled once per text and options."""
    return Layout(text, encoding, date_format)
