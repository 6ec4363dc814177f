"""Finding and loading the qv shared libraries.

The libraries are looked for, in order: in the directories named by the
environment variable QV_LIBRARY_PATH (separated by ':'); beside the package
as ``cmake --install`` lays it out (``<prefix>/lib/python3/dist-packages/qv``
next to ``<prefix>/lib``); in the build tree of the source tree the package
lies in (``build/default/lib``); then by the system's library search.
"""

import ctypes
import os
from pathlib import Path

_here = Path(__file__).resolve().parent


def _candidates():
    env = os.environ.get("QV_LIBRARY_PATH", "")
    for d in env.split(":"):
        if d:
            yield Path(d)
    for up in (_here, *_here.parents[:4]):
        yield up
    root = _here.parent.parent
    yield root / "build" / "default" / "lib"


_loaded = {}


def find(name):
    """The path of lib<name>.so.1, or None."""
    soname = "lib%s.so.1" % name
    for d in _candidates():
        p = d / soname
        if p.exists():
            return str(p)
    return None


def load(name, required=True):
    """The loaded library lib<name>.so.1 (ctypes.CDLL), None when absent and
    not required."""
    if name in _loaded:
        return _loaded[name]
    path = find(name) or "lib%s.so.1" % name
    try:
        lib = ctypes.CDLL(path)
    except OSError as e:
        if required:
            raise ImportError(
                "qv: cannot load lib%s.so.1 (set QV_LIBRARY_PATH to the directory "
                "of the qv libraries): %s" % (name, e)) from None
        lib = None
    _loaded[name] = lib
    return lib


class Real48(ctypes.Structure):
    _fields_ = [("b", ctypes.c_uint8 * 6)]


class ShortString(ctypes.Structure):
    _fields_ = [("len", ctypes.c_uint8), ("text", ctypes.c_char * 255)]


ENCODING = "cp1252"


def short_string(text):
    """A str (encoded as windows-1252) or bytes as a short string."""
    if isinstance(text, str):
        text = text.encode(ENCODING)
    if len(text) > 255:
        raise ValueError("a short string holds at most 255 characters")
    s = ShortString()
    s.len = len(text)
    ctypes.memmove(ctypes.addressof(s) + 1, text, len(text))
    return s


def from_short_string(s):
    return ctypes.string_at(ctypes.addressof(s) + 1, s.len).decode(ENCODING)
