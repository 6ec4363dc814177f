# test_date.py - the date functions by their names, and the array forms
# against the single calls over random and boundary values.
import random

import numpy as np
import pytest

from qv import date as qd


def test_scalars():
    assert qd.DATE_JD(1, 1, 2000) == 2451545
    assert qd.JD_DATE(2299161) == (15, 10, 1582)
    assert qd.MAKEJDS("5.3.95") == 2449782
    assert qd.MAKEJDS("31.4.1995") == 0
    assert qd.GETDATUM("5.3.95") == (True, 5, 3, 1995)
    assert qd.MAKEDATESTRING(5, 3, 1995) == "05.03.1995"
    assert qd.MAKEDBSTRING(5, 3, 1995) == "19950305"
    assert qd.DBTOPASDATUM("19950305") == "05.03.1995"
    assert qd.JD_DATESTR(2597642) == "00.00.   0"
    assert qd.MAKEDATESTR(5, 3, 1995, 5) == "05.03"
    assert qd.CHECK_DATE(29, 2, 2000) and not qd.CHECK_DATE(29, 2, 1900)
    assert qd.SCHALTJAHR(2000) and qd.ANZ_TAGE(2, 2000) == 29
    assert (qd.FIRSTJD(), qd.LASTJD(), qd.FIRSTJ(), qd.LASTJ()) == (2298874, 2597641, 1582, 2399)
    assert qd.CHECK_JD(2298874) and not qd.CHECK_JD(2298873)


def dates(n, seed):
    rng = random.Random(seed)
    d = [rng.randrange(-2, 34) for _ in range(n)] + [1, 31, 29, 29, 0, 1, 31]
    m = [rng.randrange(-1, 14) for _ in range(n)] + [1, 12, 2, 2, 1, 1, 12]
    y = [rng.randrange(1570, 2410) for _ in range(n)] + [1582, 2399, 2000, 1900, 2000, 1581, 2400]
    return d, m, y


def test_date_jd_array_matches_single_calls():
    d, m, y = dates(3000, 1)
    jd, valid = qd.date_jd_array(d, m, y)
    assert jd.tolist() == [qd.DATE_JD(*t) for t in zip(d, m, y)]
    assert valid.tolist() == [qd.CHECK_DATE(*t) for t in zip(d, m, y)]


def test_jd_date_array_matches_single_calls():
    rng = random.Random(2)
    jds = [rng.randrange(2298874, 2597642) for _ in range(3000)] + [2298874, 2597641, 2451545]
    d, m, y = qd.jd_date_array(np.array(jds))
    assert list(zip(d.tolist(), m.tolist(), y.tolist())) == [qd.JD_DATE(j) for j in jds]
    texts = qd.jd_to_dbtext_array(jds + [0, 5])
    assert [t.decode() for t in texts[:-2]] == [qd.MAKEDBSTRING(*qd.JD_DATE(j)) for j in jds]
    assert texts[-1] == b"00000000"
    assert qd.dbtext_to_jd_array(texts[:-2]).tolist() == jds


def test_makejds_array_matches_single_calls():
    d, m, y = dates(1500, 3)
    texts = ["%d.%d.%d" % t for t in zip(d, m, y)] + ["5.3.95", "", "x", "1.1", "29.2.00"]
    assert qd.makejds_array(texts).tolist() == [qd.MAKEJDS(t) for t in texts]


@pytest.mark.parametrize("call,error", [
    (lambda: qd.CHECK_DATE(1, 1, 67536), OverflowError),        # 67536 would wrap to 2000
    (lambda: qd.DATE_JD(1, 1, 67536), OverflowError),
    (lambda: qd.DATE_JD(-32769, 1, 2000), OverflowError),
    (lambda: qd.JD_DATE(2 ** 32 + 2451545), OverflowError),     # would wrap to 2451545
    (lambda: qd.CHECK_JD(2 ** 31), OverflowError),
    (lambda: qd.MAKEDATESTR(5, 3, 1995, 2 ** 16 + 5), OverflowError),
    (lambda: qd.GETTMJ(5, 3, 2 ** 20), OverflowError),
    (lambda: qd.DATE_JD(1.9, 1, 2000), TypeError),               # would be cut to 1
    (lambda: qd.SCHALTJAHR("2000"), TypeError),
    (lambda: qd.date_jd_array([1.9], [1], [2000]), TypeError),
    (lambda: qd.date_jd_array([1], [1], [67536]), OverflowError),
    (lambda: qd.date_jd_array(np.array([1], dtype=np.uint64), 1, 2 ** 15), OverflowError),
    (lambda: qd.date_jd_array([1, 2 ** 70], 1, 2000), OverflowError),
    (lambda: qd.jd_date_array([2 ** 32 + 2451545]), OverflowError),
    (lambda: qd.jd_date_array(np.array([2451545.0])), TypeError),
    (lambda: qd.jd_to_dbtext_array([2 ** 31]), OverflowError),
])
def test_out_of_type_arguments_are_refused(call, error):
    with pytest.raises(error):
        call()


def test_in_type_arguments_of_any_integer_kind():
    assert qd.DATE_JD(np.int64(1), True, 2000) == 2451545
    assert qd.JD_DATE(np.uint32(2451545)) == (1, 1, 2000)
    jd, valid = qd.date_jd_array(np.array([1], dtype=np.uint8), [1], [2000])
    assert jd.tolist() == [2451545] and valid.tolist() == [True]
    assert qd.date_jd_array([], [], [])[0].size == 0


@pytest.mark.parametrize("texts,want", [
    (["20000101", b"20000101"], [2451545, 2451545]),
    (["2000010112", "20000101-garbage"], [0, 0]),      # longer texts are not cut to 8
    (["2000011", b"2000"], [0, 0]),
    (["19950305 ", " 19950305"], [0, 0]),
    (np.array([b"20000101", b"200001011"]), [2451545, 0]),
    (np.array(["19950305", "1995030"]), [2449782, 0]),
    (np.array([b"19950305"], dtype="S8"), [2449782]),
])
def test_dbtext_lengths(texts, want):
    assert qd.dbtext_to_jd_array(texts).tolist() == want
