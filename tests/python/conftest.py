# conftest.py - the package from the source tree, the libraries of the
# build (QV_LIBRARY_PATH, set by CTest), and the demo's data file.
import os
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "python"))

import qv._lib  # noqa: E402

DEMO_DATA = ROOT / "tools" / "demo" / "data" / "accounts.dat"
DEMO_LAYOUT = "opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]"


def have_data_library():
    return qv._lib.find("qvdata") is not None


requires_data = pytest.mark.skipif(
    not have_data_library() and not os.environ.get("QV_REQUIRE_DATA"),
    reason="libqvdata is not built")


def qv_command():
    """The path of the qv command of the build (QV_COMMAND, set by CTest)."""
    path = os.environ.get("QV_COMMAND") or str(ROOT / "build" / "default" / "bin" / "qv")
    if not os.path.exists(path):
        pytest.skip("the qv command is not built")
    return path


def run_qv(*args, stdin=None):
    """(exit status, stdout bytes, stderr text) of one run of qv."""
    import subprocess
    p = subprocess.run([qv_command(), *map(str, args)], input=stdin, capture_output=True)
    return p.returncode, p.stdout, p.stderr.decode("utf-8", "replace")
