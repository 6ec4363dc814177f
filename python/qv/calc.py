"""The math library QVCALC by its function names.

Each function takes floats (or ints) or six-byte values (``bytes``) and
gives a float, or six bytes when any argument was six bytes::

    >>> qv.calc.POWER(2, 10)
    1024.0000000056
    >>> qv.calc.LOG(-1); qv.calc.error_flag
    0.0
    1

The library's sticky error flag is ``qv.calc.error_flag`` (read it, or
assign 0 to clear it; ``LAUFZEITFEHLER()`` and ``SETLAUFZEITFEHLER(v)`` are
there too). A runtime error (200, 205, 207), which ends a C program, raises
``qv.RuntimeError48`` with the number in ``.code``: every call goes through
the guard library (libqvguard), to which the library hands its runtime
errors while it is loaded; the interpreter goes on.
"""

import ctypes
import sys
import types

import numpy as np

from . import RuntimeError48, _args, _lib, real48

_R = _lib.Real48
_state = {}


def _libs():
    if not _state:
        guard = _lib.load("qvguard")  # first: the raising routine looks for it
        calc = _lib.load("qvcalc")
        for n in ("qv_guard_call0", "qv_guard_call1", "qv_guard_call2"):
            getattr(guard, n).restype = ctypes.c_int
        guard.qv_guard_last_message.restype = ctypes.c_char_p
        calc.LAUFZEITFEHLER.restype = ctypes.c_int16
        calc.LAUFZEITFEHLER.argtypes = []
        calc.SETLAUFZEITFEHLER.restype = None
        calc.SETLAUFZEITFEHLER.argtypes = [ctypes.c_uint16]
        _state["guard"], _state["calc"] = guard, calc
    return _state["guard"], _state["calc"]


def _real(x):
    if isinstance(x, (bytes, bytearray, memoryview)):
        b = bytes(x)
        if len(b) != 6:
            raise ValueError("a 48-bit real is six bytes, not %d" % len(b))
    else:
        b = real48.from_double(x)
    r = _R()
    ctypes.memmove(r.b, b, 6)
    return r


def _call(name, *args):
    guard, calc = _libs()
    fn = ctypes.cast(getattr(calc, name), ctypes.c_void_p)
    reals = [_real(a) for a in args]
    out = _R()
    if len(args) == 0:
        code = guard.qv_guard_call0(fn, ctypes.byref(out))
    elif len(args) == 1:
        code = guard.qv_guard_call1(fn, ctypes.byref(reals[0]), ctypes.byref(out))
    else:
        code = guard.qv_guard_call2(fn, ctypes.byref(reals[0]), ctypes.byref(reals[1]),
                                    ctypes.byref(out))
    if code != 0:
        raise RuntimeError48(code, guard.qv_guard_last_message().decode("ascii", "replace"))
    b = bytes(out.b)
    if any(isinstance(a, (bytes, bytearray, memoryview)) for a in args):
        return b
    return real48.to_double(b)


def E():
    """e."""
    return _call("E")


def _one(name, doc):
    def f(x):
        return _call(name, x)
    f.__name__ = f.__qualname__ = name
    f.__doc__ = doc
    return f


LOG = _one("LOG", "Common logarithm; sets the error flag for x <= 0.")
SINH = _one("SINH", "Hyperbolic sine.")
COSH = _one("COSH", "Hyperbolic cosine.")
TANH = _one("TANH", "Hyperbolic tangent.")
ARCTANH = _one("ARCTANH", "Inverse hyperbolic tangent; sets the error flag outside (-1, 1).")
TAN = _one("TAN", "Tangent.")
COT = _one("COT", "Cotangent.")
ARCSIN = _one("ARCSIN", "Arc sine; sets the error flag outside [-1, 1].")
ARCCOS = _one("ARCCOS", "Arc cosine; sets the error flag outside [-1, 1].")
ARCCOT = _one("ARCCOT", "Arc cotangent.")


def POWER(x, y):
    """x to the power y."""
    return _call("POWER", x, y)


def LAUFZEITFEHLER():
    """The sticky error flag (0 or 1)."""
    return int(_libs()[1].LAUFZEITFEHLER())


def SETLAUFZEITFEHLER(value):
    """Sets the error flag (0 clears it); the value is the library's
    16-bit unsigned argument, so one beyond 0..65535 is an OverflowError."""
    _libs()[1].SETLAUFZEITFEHLER(_args.integer(value, np.uint16, "the error flag"))


class _CalcModule(types.ModuleType):
    @property
    def error_flag(self):
        """The library's sticky error flag; assign to set it."""
        return LAUFZEITFEHLER()

    @error_flag.setter
    def error_flag(self, value):
        SETLAUFZEITFEHLER(value)


sys.modules[__name__].__class__ = _CalcModule
