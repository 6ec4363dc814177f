# test_readme.py - every Python example of the README runs as it stands,
# from the source tree, with its /tmp/ paths in a fresh folder.
import os
import re
import subprocess
import sys

import pytest

from conftest import ROOT, requires_data

pytestmark = requires_data


def python_blocks():
    text = (ROOT / "README.md").read_text()
    return re.findall(r"^```python\n(.*?)^```$", text, flags=re.S | re.M)


@pytest.mark.parametrize("index", range(len(python_blocks())))
def test_readme_python_example(index, tmp_path):
    code = python_blocks()[index]
    if "dask" in code or "distributed" in code:
        pytest.importorskip("distributed")
    code = code.replace("/tmp/", str(tmp_path) + "/")
    env = dict(os.environ, PYTHONPATH=str(ROOT / "python"))
    script = tmp_path / "example.py"
    script.write_text(code)
    p = subprocess.run([sys.executable, str(script)], cwd=str(ROOT), env=env, capture_output=True,
                       text=True)
    assert p.returncode == 0, p.stderr
    assert p.stdout.strip(), "the example prints what it shows"
