# test_install.py - `pip install` of the package without network, into a
# temporary target, and how the installed package finds the libraries or
# says in one line where to point it.
import ctypes.util
import os
import shutil
import subprocess
import sys

import pytest

from conftest import ROOT


@pytest.fixture(scope="module")
def installed(tmp_path_factory):
    base = tmp_path_factory.mktemp("install")
    source = base / "source"  # a copy: the build writes beside the sources
    shutil.copytree(ROOT / "python", source, ignore=shutil.ignore_patterns("build", "*.egg-info",
                                                                           "__pycache__"))
    target = base / "site"
    p = subprocess.run([sys.executable, "-m", "pip", "install", "--no-build-isolation", "--no-index",
                        "--no-deps", "--disable-pip-version-check", "--target", str(target), str(source)],
                       capture_output=True, text=True)
    assert p.returncode == 0, p.stdout + p.stderr
    return base, target


def run(target, library_path, code):
    env = dict(os.environ, PYTHONPATH=str(target), QV_LIBRARY_PATH=library_path)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env,
                          cwd=str(target))


def test_installed_package_finds_the_libraries(installed):
    _, target = installed
    code = ("import qv, qv.calc, qv.records; print(qv.__file__); print(qv.calc.LOG(100));"
            "print(qv.records.read(bytes([0x81, 0, 0, 0, 0, 0]), 'x:real48')['x'][0])")
    p = run(target, os.environ["QV_LIBRARY_PATH"], code)
    assert p.returncode == 0, p.stderr
    where, log, value = p.stdout.split()
    assert where.startswith(str(target)) and log == "2.0" and value == "1.0"


def test_installed_package_without_libraries_says_where_to_point_it(installed):
    base, target = installed
    if ctypes.util.find_library("qvcalc"):
        pytest.skip("the system's library search finds libqvcalc itself")
    empty = base / "no-libraries"
    empty.mkdir(exist_ok=True)
    p = run(target, str(empty), "import qv.calc; qv.calc.LOG(100)")
    assert p.returncode != 0
    last = p.stderr.strip().splitlines()[-1]
    assert last.startswith("ImportError: qv: cannot load libqv") and "QV_LIBRARY_PATH" in last
