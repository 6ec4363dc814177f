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
