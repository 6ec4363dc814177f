# test_real48.py - the array forms against the library's scalar conversions
# over random and boundary values, bounds, zero forms, and text both ways.
import math
import random
import warnings

import numpy as np
import pytest

from conftest import DEMO_DATA, requires_data

pytestmark = requires_data
r48 = pytest.importorskip("qv.real48")


def boundary_bytes():
    out = [bytes(6), bytes([0, 0, 0, 0, 0, 0x80]), bytes([0, 1, 2, 3, 4, 5])]
    for e in (1, 2, 128, 129, 254, 255):
        for frac in (0, 1, (1 << 39) - 1, 1 << 38):
            for sign in (0, 0x80):
                out.append(bytes([e, frac & 255, frac >> 8 & 255, frac >> 16 & 255,
                                  frac >> 24 & 255, (frac >> 32) | sign]))
    return out


def random_bytes(n, seed):
    rng = random.Random(seed)
    return [bytes([rng.randrange(1, 256)] + [rng.randrange(256) for _ in range(5)]) for _ in range(n)]


def test_decode_matches_scalar_with_offset_and_stride():
    values = boundary_bytes() + random_bytes(3000, 1)
    # Records of 11 bytes, the real at offset 3, junk around it.
    buf = bytearray()
    for v in values:
        buf += b"\xAA\xBB\xCC" + v + b"\xDD\xEE"
    got = r48.decode(bytes(buf), offset=3, stride=11)
    want = np.array([r48.to_double(v) for v in values])
    assert got.dtype == np.float64 and got.shape == want.shape
    assert np.array_equal(got, want)
    assert r48.decode(bytes(buf), offset=3, stride=11, count=2).tolist() == want[:2].tolist()
    assert r48.decode(np.frombuffer(bytes(buf), dtype=np.uint8), 3, 11).size == len(values)


def test_decode_demo_column():
    data = DEMO_DATA.read_bytes()
    assert r48.decode(data, offset=8, stride=32)[:3].tolist() == [10000.0, 2500.0, 150000.0]
    with pytest.raises(r48.Real48Error):
        r48.decode(data, offset=8, stride=32, count=13)  # past the end


def test_encode_matches_scalar():
    rng = random.Random(2)
    xs = [rng.uniform(-1e6, 1e6) for _ in range(2000)]
    xs += [math.ldexp(rng.random(), rng.randrange(-140, 128)) for _ in range(2000)]
    xs += [0.0, -0.0, 1.0, -1.0, 0.1, 1e-40, 2.0 ** -129, (2 ** 40 - 1) * 2.0 ** 87]
    # Halfway between two neighbours: rounds away from zero.
    xs += [math.ldexp((1 << 40) + 1, -40), -math.ldexp((1 << 40) + 1, -40)]
    got = r48.encode(xs)
    assert got == b"".join(r48.from_double(x) for x in xs)
    assert r48.encode([1.0], stride=8) == bytes([0x81, 0, 0, 0, 0, 0])
    assert r48.encode([1.0, 2.0], stride=8)[8:] == bytes([0x82, 0, 0, 0, 0, 0])


def test_encode_reports_first_failing_index():
    for bad in (1.8e38, float("nan"), float("inf"), -float("inf")):
        with pytest.raises(r48.Real48Error) as e:
            r48.encode([1.0, 2.0, bad, 3.0])
        assert e.value.index == 2


def test_parse_and_format():
    assert r48.parse("0.1") == bytes.fromhex("7dcdcccccc4c")
    assert r48.parse("1.000000000000909493834411190249511491856537759304046630859375") == bytes([0x81, 0, 0, 0, 0, 0])
    assert r48.format(r48.parse("10")) == "10"
    assert r48.format(bytes.fromhex("82a35854f82d")) == "2.71828182846"
    assert r48.format(2.5, r48.DECIMALS, 3) == "2.500"
    for v in random_bytes(2000, 3) + boundary_bytes()[3:]:
        assert r48.parse(r48.format(v)) == v
    with pytest.raises(r48.Real48Error):
        r48.parse("1e39")
    with pytest.raises(r48.Real48Error):
        r48.parse("ten")
    assert r48.to_double(b"\x81\0\0\0\0\0") == 1.0
    assert r48.from_double(-1) == bytes([0x81, 0, 0, 0, 0, 0x80])


@pytest.mark.parametrize("value,want", [
    (1.0, "810000000000"),
    (-1.0, "810000000080"),
    (math.ldexp((1 << 40) + 1, -40), "810100000000"),    # halfway: away from zero
    (-math.ldexp((1 << 40) + 1, -40), "810100000080"),
    (math.ldexp((1 << 40) + 3, -40), "810200000000"),    # the next halfway, up again
    (0.1, "7dcdcccccc4c"),
    (2.0 ** -129, "000000000000"),                      # below the smallest: zero
    ((2 ** 40 - 1) * 2.0 ** 87, "ffffffffff7f"),       # the largest
])
def test_from_double_known_bytes(value, want):
    assert r48.from_double(value).hex() == want
    assert r48.encode([value]).hex() == want


@pytest.mark.parametrize("kwargs", [
    dict(offset=2 ** 64 + 6, count=1),      # would wrap to 6 in 64 bits
    dict(stride=2 ** 64 + 6, count=3),      # would wrap to a stride of 6
    dict(offset=13, count=1),               # one byte short
    dict(offset=0, stride=7, count=3),      # the third value ends at byte 20
    dict(offset=2 ** 63, count=1),
])
def test_decode_offsets_are_bounds_checked(kwargs):
    buf = r48.encode([1.0, 2.0, 3.0])
    with pytest.raises(r48.Real48Error) as e:
        r48.decode(buf, **kwargs)
    assert "past" in str(e.value)


@pytest.mark.parametrize("kwargs,error", [
    (dict(offset=-1), ValueError),
    (dict(stride=0), ValueError),
    (dict(offset=1.5), TypeError),
    (dict(count=-1), ValueError),
])
def test_decode_bad_arguments(kwargs, error):
    with pytest.raises(error):
        r48.decode(bytes(18), **kwargs)


@pytest.mark.parametrize("value,kind", [
    (bytes(6), "zero"),
    (bytes([0, 0, 0, 0, 0, 0x80]), "negative zero"),
    (bytes([0, 1, 0, 0, 0, 0]), "fraction zero"),
    (bytes([0, 0, 0, 0, 0, 0x81]), "fraction zero"),
    (bytes([0x81, 0, 0, 0, 0, 0x80]), "normal"),
])
def test_zero_forms_are_visible(value, kind):
    assert r48.classify(value) == kind
    assert r48.to_double(value) == (-1.0 if kind == "normal" else 0.0)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        text = r48.format(value)
    warned = [w for w in caught if issubclass(w.category, r48.ZeroFormWarning)]
    assert bool(warned) == (kind in ("negative zero", "fraction zero"))
    assert text == ("-1" if kind == "normal" else "0")
