# test_calc.py - the math functions by their names, the error flag as an
# attribute, and runtime errors as exceptions that leave the interpreter
# running.
import subprocess
import sys
import threading

import pytest

import qv
from conftest import ROOT
from qv import calc


def test_functions_on_floats_and_bytes():
    assert calc.LOG(1000) == 3.0
    assert abs(calc.POWER(2, 10) - 1024.0000000056) < 1e-9
    assert calc.E() == pytest.approx(2.718281829, abs=1e-9)
    assert calc.LOG(bytes.fromhex("840000000020")) == bytes([0x81, 0, 0, 0, 0, 0])
    with pytest.raises(ValueError):
        calc.LOG(b"\x81\0\0")


def test_error_flag_attribute():
    calc.error_flag = 0
    assert calc.error_flag == 0
    assert calc.LOG(-1) == 0.0
    assert calc.error_flag == 1 and calc.LAUFZEITFEHLER() == 1
    calc.LOG(100)
    assert calc.error_flag == 1, "sticky"
    calc.error_flag = 0
    assert calc.LAUFZEITFEHLER() == 0


@pytest.mark.parametrize("value,error", [
    (65536, OverflowError),    # would wrap to 0 and clear the flag
    (-1, OverflowError),
    (1.5, TypeError),
])
def test_error_flag_assignment_out_of_type(value, error):
    calc.LOG(-1)
    with pytest.raises(error):
        calc.error_flag = value
    with pytest.raises(error):
        calc.SETLAUFZEITFEHLER(value)
    assert calc.error_flag == 1, "the flag is left as it was"
    calc.error_flag = 0


def test_runtime_error_raises_and_interpreter_goes_on():
    for _ in range(3):
        with pytest.raises(qv.RuntimeError48) as e:
            calc.POWER(10, 39)
        assert e.value.code == 205
        assert str(e.value).startswith("Runtime error 205 at ")
    assert calc.POWER(10, 2) == pytest.approx(100)


def test_runtime_errors_on_threads():
    codes = []

    def work():
        for _ in range(200):
            try:
                calc.POWER(10, 39)
            except qv.RuntimeError48 as e:
                codes.append(e.code)
    threads = [threading.Thread(target=work) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert codes == [205] * 800


def test_c_host_without_guard_still_ends():
    # A program that loads QVCALC without the guard library ends with 205.
    code = ("import ctypes, sys; sys.path[:0] = %r; from qv import _lib;"
            "c = ctypes.CDLL(_lib.find('qvcalc'));"
            "R = _lib.Real48; c.POWER.restype = R; c.POWER.argtypes = [R, R];"
            "t = R(); t.b[:] = [0x84, 0, 0, 0, 0, 0x20]; n = R(); n.b[:] = [0x86, 0, 0, 0, 0, 0x1C];"
            "c.POWER(t, n); print('not reached')" % ([str(ROOT / "python")],))
    p = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    assert p.returncode == 205
    assert "Runtime error 205 at" in p.stderr and "not reached" not in p.stdout
