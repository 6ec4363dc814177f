"""Checking integer arguments before they reach a C call.

ctypes and numpy's casts keep only the low bits of an integer and cut a
float to an integer without a word; every call of the package checks its
arguments here first: a value that is not an integer (a float, a str) is a
TypeError, an integer outside the C type of the argument an OverflowError.
Arrays are checked by dtype and by their smallest and largest element.
"""

import operator

import numpy as np


def integer(value, dtype, name):
    """`value` as a Python int that fits the numpy integer type `dtype`."""
    try:
        n = operator.index(value)
    except TypeError:
        raise TypeError("%s must be an integer, not %s" % (name, type(value).__name__)) from None
    info = np.iinfo(dtype)
    if not info.min <= n <= info.max:
        raise OverflowError("%s = %d is outside %d..%d" % (name, n, info.min, info.max))
    return n


def count(value, name):
    """`value` as a Python int of 0 or more, of any size: offsets, strides
    and counts, which the caller checks against its buffer in Python's own
    integers before they reach a C size_t."""
    try:
        n = operator.index(value)
    except TypeError:
        raise TypeError("%s must be an integer, not %s" % (name, type(value).__name__)) from None
    if n < 0:
        raise ValueError("%s must be 0 or more, not %d" % (name, n))
    return n


def integer_array(values, dtype, name):
    """`values` as a contiguous array of `dtype`, every element checked to
    be an integer that fits."""
    a = np.asarray(values)
    if a.dtype == object:
        flat = [integer(v, dtype, name) for v in a.ravel()]
        return np.array(flat, dtype=dtype).reshape(a.shape)
    if a.size == 0 and a.dtype.kind in "fiub":
        return np.zeros(a.shape, dtype=dtype)
    if a.dtype.kind not in "iu":
        raise TypeError("%s must hold integers, not %s" % (name, a.dtype))
    info = np.iinfo(dtype)
    if a.size and (a.min() < info.min or a.max() > info.max):
        bad = a.min() if a.min() < info.min else a.max()
        raise OverflowError("%s holds %d, outside %d..%d" % (name, int(bad), info.min, info.max))
    return np.ascontiguousarray(a, dtype=dtype)
