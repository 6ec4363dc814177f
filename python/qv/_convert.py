"""Exact conversions between 48-bit reals and Python floats, in Python
integers: the value is M * 2**(e - 168) with M = 2**39 + fraction; from a
float the nearest value, halves away from zero."""

import math

MAX = (2 ** 40 - 1) * 2.0 ** 87  # the largest 48-bit real


def to_float(b):
    b = bytes(b)
    if len(b) != 6:
        raise ValueError("a 48-bit real is six bytes")
    if b[0] == 0:
        return 0.0
    m = (1 << 39) | b[1] | b[2] << 8 | b[3] << 16 | b[4] << 24 | (b[5] & 0x7F) << 32
    v = math.ldexp(m, b[0] - 168)
    return -v if b[5] & 0x80 else v


def from_float(x):
    x = float(x)
    if math.isnan(x) or math.isinf(x):
        raise ValueError("%r has no 48-bit real" % x)
    if x == 0:
        return bytes(6)
    neg = x < 0
    m, e = math.frexp(abs(x))  # abs(x) = m * 2**e, 0.5 <= m < 1
    scaled = m * 2.0 ** 53  # exact 53-bit integer
    n = int(scaled)
    q = (n + (1 << 12)) >> 13  # 40 bits, halves away from zero
    exp = e + 128
    if q >> 40:
        q >>= 1
        exp += 1
    if exp < 1:
        return bytes(6)
    if exp > 255:
        raise OverflowError("%r is beyond the 48-bit real's range" % x)
    f = q & ((1 << 39) - 1)
    return bytes([exp, f & 0xFF, f >> 8 & 0xFF, f >> 16 & 0xFF, f >> 24 & 0xFF,
                  (f >> 32) | (0x80 if neg else 0)])
