"""The date library QVDATE by its function names, and array forms.

Scalars, as the C functions (texts are str, windows-1252; short strings
given back as str)::

    DATE_JD(1, 1, 2000) -> 2451545        JD_DATE(2451545) -> (1, 1, 2000)
    MAKEJDS("5.3.95") -> 2449782          GETDATUM("5.3.95") -> (True, 5, 3, 1995)
    MAKEDATESTRING(5, 3, 1995) -> "05.03.1995"   (the user's short-date order)

Arrays (numpy; through libqvdata when it is installed, else a loop over
the scalar calls with the same results): date_jd_array, jd_date_array,
makejds_array, dbtext_to_jd_array, jd_to_dbtext_array.
"""

import ctypes

import numpy as np

from . import _args, _lib

_c16, _c32, _u8 = ctypes.c_int16, ctypes.c_int32, ctypes.c_uint8
_p16 = ctypes.POINTER(_c16)
_SS = _lib.ShortString
_state = {}

_SIGNATURES = {
    "FIRSTJD": (_c32, []), "LASTJD": (_c32, []), "FIRSTJ": (_c16, []), "LASTJ": (_c16, []),
    "CHECK_DATE": (_u8, [_c16, _c16, _c16]), "SCHALTJAHR": (_u8, [_c16]),
    "ANZ_TAGE": (_u8, [_c16, _c16]), "JD_DATE": (None, [_c32, _p16, _p16, _p16]),
    "DATE_JD": (_c32, [_c16, _c16, _c16]),
    "GETDATUM": (_u8, [ctypes.POINTER(_SS), _p16, _p16, _p16]),
    "MAKEJDS": (_c32, [ctypes.POINTER(_SS)]), "DBTOPASDATUM": (None, [ctypes.POINTER(_SS)]),
    "MAKEDBSTRING": (_SS, [_c16, _c16, _c16]), "GETTMJ": (None, [_c16, _c16, _c16, _p16, _p16, _p16]),
    "JD_DATESTR": (ctypes.c_void_p, [ctypes.c_char_p, _c32, _c16]), "CHECK_JD": (_u8, [_c32]),
    "MAKEDATESTR": (ctypes.c_void_p, [ctypes.c_char_p, _c16, _c16, _c16, _c16]),
    "MAKEDATESTRING": (_SS, [_c16, _c16, _c16]),
}


def _date():
    if "date" not in _state:
        lib = _lib.load("qvdate")
        for name, (res, args) in _SIGNATURES.items():
            f = getattr(lib, name)
            f.restype, f.argtypes = res, args
        _state["date"] = lib
    return _state["date"]


def _data():
    """libqvdata with the array forms' signatures, or None."""
    if "data" not in _state:
        lib = _lib.load("qvdata", required=False)
        if lib is not None:
            vp, sz, psz = ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)
            for name, args in {
                "qv_date_to_jd_array": [vp, vp, vp, sz, vp, vp, psz],
                "qv_jd_to_date_array": [vp, sz, vp, vp, vp, psz],
                "qv_makejds_array": [vp, sz, sz, sz, sz, sz, vp, vp, psz],
                "qv_dbtext_to_jd_array": [vp, sz, sz, vp, vp, psz],
                "qv_jd_to_dbtext_array": [vp, sz, vp, sz, psz],
                "qv_date_settings_user": [vp],
            }.items():
                f = getattr(lib, name)
                f.restype, f.argtypes = ctypes.c_int, args
        _state["data"] = lib
    return _state["data"]


def _i16(**args):
    return [_args.integer(v, np.int16, k) for k, v in args.items()]


def _i32(name, value):
    return _args.integer(value, np.int32, name)


def FIRSTJD(): return _date().FIRSTJD()
def LASTJD(): return _date().LASTJD()
def FIRSTJ(): return _date().FIRSTJ()
def LASTJ(): return _date().LASTJ()
def CHECK_DATE(day, month, year): return bool(_date().CHECK_DATE(*_i16(day=day, month=month, year=year)))
def SCHALTJAHR(year): return bool(_date().SCHALTJAHR(*_i16(year=year)))
def ANZ_TAGE(month, year): return _date().ANZ_TAGE(*_i16(month=month, year=year))
def DATE_JD(day, month, year): return _date().DATE_JD(*_i16(day=day, month=month, year=year))
def CHECK_JD(jd): return bool(_date().CHECK_JD(_i32("jd", jd)))
def MAKEJDS(text): return _date().MAKEJDS(ctypes.byref(_lib.short_string(text)))


def MAKEDBSTRING(day, month, year):
    return _lib.from_short_string(_date().MAKEDBSTRING(*_i16(day=day, month=month, year=year)))


def MAKEDATESTRING(day, month, year):
    return _lib.from_short_string(_date().MAKEDATESTRING(*_i16(day=day, month=month, year=year)))


def JD_DATE(jd):
    """(day, month, year) of a day number."""
    d, m, y = _c16(), _c16(), _c16()
    _date().JD_DATE(_i32("jd", jd), ctypes.byref(d), ctypes.byref(m), ctypes.byref(y))
    return d.value, m.value, y.value


def GETDATUM(text):
    """(valid, day, month, year) of a typed date; the fields are 0 when the
    text does not hold three numbers."""
    d, m, y = _c16(), _c16(), _c16()
    ok = _date().GETDATUM(ctypes.byref(_lib.short_string(text)), ctypes.byref(d), ctypes.byref(m),
                          ctypes.byref(y))
    return bool(ok), d.value, m.value, y.value


def GETTMJ(first, second, third):
    """(day, month, year) of three numbers in the user's date order."""
    d, m, y = _c16(), _c16(), _c16()
    _date().GETTMJ(*_i16(first=first, second=second, third=third), ctypes.byref(d), ctypes.byref(m), ctypes.byref(y))
    return d.value, m.value, y.value


def DBTOPASDATUM(text):
    """The database form yyyymmdd as date text in the user's order."""
    s = _lib.short_string(text)
    _date().DBTOPASDATUM(ctypes.byref(s))
    return _lib.from_short_string(s)


def JD_DATESTR(jd, maxlen=17):
    buf = ctypes.create_string_buffer(19)
    _date().JD_DATESTR(buf, _i32("jd", jd), *_i16(maxlen=maxlen))
    return buf.value.decode(_lib.ENCODING)


def MAKEDATESTR(day, month, year, maxlen=17):
    buf = ctypes.create_string_buffer(19)
    _date().MAKEDATESTR(buf, *_i16(day=day, month=month, year=year, maxlen=maxlen))
    return buf.value.decode(_lib.ENCODING)


# ---- array forms -------------------------------------------------------

def _ptr(a):
    return a.ctypes.data_as(ctypes.c_void_p)


def date_jd_array(day, month, year):
    """(jd, valid) arrays: DATE_JD and CHECK_DATE of each date."""
    d, m, y = (np.ascontiguousarray(a) for a in np.broadcast_arrays(
        _args.integer_array(day, np.int16, "day"), _args.integer_array(month, np.int16, "month"),
        _args.integer_array(year, np.int16, "year")))
    n = d.size
    jd = np.empty(d.shape, dtype=np.int32)
    valid = np.empty(d.shape, dtype=np.uint8)
    lib = _data()
    if lib is not None:
        first = ctypes.c_size_t()
        lib.qv_date_to_jd_array(_ptr(d), _ptr(m), _ptr(y), n, _ptr(jd), _ptr(valid), ctypes.byref(first))
    else:
        for i, (a, b, c) in enumerate(zip(d.flat, m.flat, y.flat)):
            jd.flat[i] = DATE_JD(int(a), int(b), int(c))
            valid.flat[i] = CHECK_DATE(int(a), int(b), int(c))
    return jd, valid.astype(bool)


def jd_date_array(jd):
    """(day, month, year) arrays: JD_DATE of each day number."""
    j = _args.integer_array(jd, np.int32, "jd")
    d, m, y = (np.empty(j.shape, dtype=np.int16) for _ in range(3))
    lib = _data()
    if lib is not None:
        first = ctypes.c_size_t()
        lib.qv_jd_to_date_array(_ptr(j), j.size, _ptr(d), _ptr(m), _ptr(y), ctypes.byref(first))
    else:
        for i, v in enumerate(j.flat):
            d.flat[i], m.flat[i], y.flat[i] = JD_DATE(int(v))
    return d, m, y


def _settings(lib):
    s = (ctypes.c_uint8 * 2)()
    lib.qv_date_settings_user(ctypes.byref(s))
    return s


def makejds_array(texts):
    """MAKEJDS of each text (a sequence of str or bytes); 0 for a text that
    holds no valid date."""
    enc = [t.encode(_lib.ENCODING) if isinstance(t, str) else bytes(t) for t in texts]
    if any(len(t) > 255 for t in enc):
        raise ValueError("a date text holds at most 255 characters")
    jd = np.zeros(len(enc), dtype=np.int32)
    lib = _data()
    if lib is None:
        for i, t in enumerate(enc):
            jd[i] = MAKEJDS(t)
        return jd
    width = max([len(t) for t in enc] + [1])
    buf = np.zeros((len(enc), width + 1), dtype=np.uint8)
    for i, t in enumerate(enc):
        buf[i, 0] = len(t)
        buf[i, 1:1 + len(t)] = np.frombuffer(t, dtype=np.uint8)
    first = ctypes.c_size_t()
    lib.qv_makejds_array(_ptr(buf), buf.nbytes, 0, width + 1, width, len(enc),
                         ctypes.byref(_settings(lib)), _ptr(jd), ctypes.byref(first))
    return jd


def _dbtexts(texts):
    """(texts as an 'S8' array, mask of the texts that are not 8
    characters)."""
    a = np.asarray(texts)
    if a.dtype.kind == "S" and a.dtype.itemsize == 8:
        return np.ascontiguousarray(a), np.zeros(a.shape, dtype=bool)
    if a.dtype.kind == "U":
        a = np.char.encode(a, _lib.ENCODING, "replace")
    elif a.dtype.kind != "S":
        flat = [t.encode(_lib.ENCODING, "replace") if isinstance(t, str) else bytes(t) for t in a.ravel()]
        a = np.array(flat, dtype="S%d" % max([len(t) for t in flat] + [8])).reshape(a.shape)
    # 'S' drops trailing zero bytes, so a text ending in one counts as short:
    # the zero byte is not a digit either.
    short_or_long = np.char.str_len(a) != 8
    return np.ascontiguousarray(a.astype("S8")), short_or_long


def dbtext_to_jd_array(texts):
    """Day numbers of database texts yyyymmdd (0: no valid date, and for a
    text that is not exactly 8 characters); texts is a sequence of str or
    bytes, or a numpy 'S' or 'U' array."""
    a, wrong_length = _dbtexts(texts)
    jd = np.zeros(a.shape, dtype=np.int32)
    lib = _data()
    if lib is not None:
        first = ctypes.c_size_t()
        lib.qv_dbtext_to_jd_array(_ptr(a), 8, a.size, ctypes.byref(_settings(lib)), _ptr(jd),
                                  ctypes.byref(first))
    else:
        for i, t in enumerate(a.flat):
            jd.flat[i] = MAKEJDS(DBTOPASDATUM(t.ljust(8, b"\0")))
    jd[wrong_length] = 0
    return jd


def jd_to_dbtext_array(jd):
    """Database texts ('S8' array) of day numbers; b"00000000" for a number
    outside the calendar."""
    j = _args.integer_array(jd, np.int32, "jd")
    out = np.zeros(j.shape, dtype="S8")
    lib = _data()
    if lib is not None:
        first = ctypes.c_size_t()
        lib.qv_jd_to_dbtext_array(_ptr(j), j.size, _ptr(out), 8, ctypes.byref(first))
    else:
        for i, v in enumerate(j.flat):
            out.flat[i] = MAKEDBSTRING(*JD_DATE(int(v))).encode() if CHECK_JD(int(v)) else b"00000000"
    return out
