"""Six-byte 48-bit reals as numpy arrays and as text, through libqvdata.

    decode(buffer, offset=0, stride=6, count=None) -> numpy.ndarray[float64]
    encode(array, stride=6) -> bytes
    parse("0.1") -> b"\\x7d\\xcd\\xcc\\xcc\\xcc\\x4c"      the nearest 48-bit real
    format(b) -> "0.1"                               the shortest text that reads back
    to_double(b), from_double(x)                     one value
    classify(b) -> "zero", "negative zero", "fraction zero" or "normal"

decode reads `count` values (all that fit when None), the first at byte
`offset` of any buffer (bytes, bytearray, memoryview, mmap, numpy array),
each next one `stride` bytes further: a column of a file of records. Every
value is exact; the zeros of other forms than six zero bytes read as 0.0.
encode rounds to nearest, halves away from zero; values beyond the range,
NaN and infinities raise Real48Error with the index of the first one.
Offsets, strides and counts are checked against the buffer as Python
integers, so no value is too large to be refused.

Every zero reads as 0.0 and formats as "0", but only six zero bytes are the
zero that conversions write: format() of another zero (negative zero, or an
exponent byte 0 with fraction bits) warns with ZeroFormWarning, since no
text reads back as those bytes; classify() tells the forms apart.
"""

import builtins
import ctypes
import warnings

import numpy as np

from . import _args, _lib

_state = {}

SHORTEST, SIGNIFICANT, DECIMALS = 0, 1, 2
_ZERO_FORM, _FAILED, _BOUNDS = 2, 3, 9  # statuses; from _FAILED on failures
_KINDS = ("zero", "negative zero", "fraction zero", "normal")


class ZeroFormWarning(UserWarning):
    """Six bytes that are a zero other than six zero bytes were formatted:
    the text reads back as six zero bytes, not as them."""


class Real48Error(ValueError):
    """A conversion that failed: `status` is libqvdata's status, `index` the
    first failing element of an array (None for one value)."""

    def __init__(self, message, status, index=None):
        super().__init__(message)
        self.status, self.index = status, index


def _data():
    if "lib" not in _state:
        lib = _lib.load("qvdata")
        vp, sz, psz = ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)
        R, pR = _lib.Real48, ctypes.POINTER(_lib.Real48)
        sig = {
            "qv_data_status_text": (ctypes.c_char_p, [ctypes.c_int]),
            "qv_real48_decode_array": (ctypes.c_int, [vp, sz, sz, sz, sz, vp, psz]),
            "qv_real48_encode_array": (ctypes.c_int, [vp, sz, vp, sz, sz, sz, psz]),
            "qv_real48_parse": (ctypes.c_int, [ctypes.c_char_p, sz, pR]),
            "qv_real48_from_double": (ctypes.c_int, [ctypes.c_double, pR]),
            "qv_real48_to_double": (ctypes.c_int, [R, ctypes.POINTER(ctypes.c_double)]),
            "qv_real48_classify": (ctypes.c_int, [R, ctypes.POINTER(ctypes.c_int)]),
        }
        for name, (res, args) in sig.items():
            f = getattr(lib, name)
            f.restype, f.argtypes = res, args
        _state["lib"] = lib
    return _state["lib"]


def _text(status):
    return _data().qv_data_status_text(status).decode("ascii", "replace")


def decode(buffer, offset=0, stride=6, count=None):
    buf = np.frombuffer(buffer, dtype=np.uint8)
    size = buf.nbytes
    offset = _args.count(offset, "offset")
    stride = _args.count(stride, "stride")
    if stride < 1:
        raise ValueError("stride must be 1 or more")
    if count is None:
        count = 0 if size < offset + 6 else (size - offset - 6) // stride + 1
    count = _args.count(count, "count")
    if count and offset + (count - 1) * stride + 6 > size:
        raise Real48Error("decode: %d values from byte %d every %d bytes reach past the %d bytes "
                          "of the buffer" % (count, offset, stride, size), _BOUNDS)
    out = np.empty(count, dtype=np.float64)
    first = ctypes.c_size_t()
    st = _data().qv_real48_decode_array(buf.ctypes.data, size, offset, stride, count,
                                        out.ctypes.data, ctypes.byref(first))
    if st >= _FAILED:
        raise Real48Error("decode: %s" % _text(st), st)
    return out


def encode(array, stride=6):
    """The values as six-byte records, `stride` bytes apart (the bytes
    between records zero)."""
    a = np.ascontiguousarray(array, dtype=np.float64).ravel()
    stride = _args.count(stride, "stride")
    if stride < 6:
        raise ValueError("stride must be at least 6")
    size = (a.size - 1) * stride + 6 if a.size else 0
    buf = np.zeros(size, dtype=np.uint8)
    first = ctypes.c_size_t()
    st = _data().qv_real48_encode_array(a.ctypes.data, a.size, buf.ctypes.data, size, 0, stride,
                                        ctypes.byref(first))
    if st >= _FAILED:
        i = first.value
        raise Real48Error("encode: element %d (%r): %s" % (i, float(a[i]), _text(st)), st, i)
    return buf.tobytes()


def parse(text):
    """The six bytes of the 48-bit real nearest the decimal text."""
    raw = text.encode("ascii") if isinstance(text, str) else bytes(text)
    r = _lib.Real48()
    st = _data().qv_real48_parse(raw, len(raw), ctypes.byref(r))
    if st >= _FAILED:
        raise Real48Error("parse %r: %s" % (text, _text(st)), st)
    return bytes(r.b)


def _as_real(value):
    if isinstance(value, (bytes, bytearray, memoryview)):
        b = bytes(value)
        if len(b) != 6:
            raise ValueError("a 48-bit real is six bytes, not %d" % len(b))
        return b
    return from_double(value)


def format(value, mode=SHORTEST, digits=0):
    """Decimal text of six bytes (or of the 48-bit real nearest a float):
    SHORTEST (the fewest digits that read back), SIGNIFICANT `digits`, or
    DECIMALS `digits` after the point."""
    r = _real(value)
    lib = _data()
    f = lib.qv_real48_format
    f.restype = ctypes.c_int
    f.argtypes = [_lib.Real48, ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t,
                  ctypes.POINTER(ctypes.c_size_t)]
    digits = _args.integer(digits, np.int32, "digits")
    buf = ctypes.create_string_buffer(builtins.max(digits, 0) + 64)
    n = ctypes.c_size_t()
    st = f(r, _args.integer(mode, np.int32, "mode"), digits, buf, len(buf), ctypes.byref(n))
    if st >= _FAILED:
        raise Real48Error("format: %s" % _text(st), st)
    if st == _ZERO_FORM:
        warnings.warn("%s is a %s: its text reads back as six zero bytes"
                      % (bytes(r.b).hex(" ").upper(), classify(bytes(r.b))), ZeroFormWarning, 2)
    return buf.raw[:n.value].decode("ascii")


def _real(value):
    r = _lib.Real48()
    ctypes.memmove(r.b, _as_real(value), 6)
    return r


def to_double(value):
    """The exact value of six bytes (0.0 for every zero; see classify)."""
    out = ctypes.c_double()
    _data().qv_real48_to_double(_real(value), ctypes.byref(out))
    return out.value


def classify(value):
    """The kind of six bytes: "zero" (six zero bytes), "negative zero"
    (exponent byte 0, sign bit set, fraction 0), "fraction zero" (exponent
    byte 0, fraction bits set), "normal"."""
    kind = ctypes.c_int()
    _data().qv_real48_classify(_real(value), ctypes.byref(kind))
    return _KINDS[kind.value]


def from_double(x):
    """The six bytes of the 48-bit real nearest x."""
    r = _lib.Real48()
    st = _data().qv_real48_from_double(float(x), ctypes.byref(r))
    if st >= _FAILED:
        raise Real48Error("from_double(%r): %s" % (x, _text(st)), st)
    return bytes(r.b)
