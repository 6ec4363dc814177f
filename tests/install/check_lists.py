#!/usr/bin/env python3
"""check_lists.py PREFIX README - the lists of the README and of the
installed CMake package against what an install put under PREFIX:

- "This installs `libqvplatform`, ..." names every installed library,
- `lib/pkgconfig/qv{...}.pc` every installed pkg-config file,
- "the manual pages `qvdate(3)`, ..." every installed page of section 3,
- qv_LIBRARIES of qvConfig.cmake every imported target of qvTargets.cmake,
- the subproject section ("its targets are ...") every one of those.

Each list must be exactly what is installed: nothing left out, nothing
that is not there."""
import glob
import os
import re
import sys


def section(text, title):
    m = re.search(r"^## " + re.escape(title) + r"\n(.*?)(?=^## |\Z)", text, re.S | re.M)
    return m.group(1) if m else ""


def compare(what, listed, installed, failures):
    listed, installed = set(listed), set(installed)
    if listed != installed:
        failures.append("%s: lists %s; installed %s (missing %s, not installed %s)" % (
            what, sorted(listed), sorted(installed), sorted(installed - listed), sorted(listed - installed)))


def main(prefix, readme_path):
    readme = open(readme_path, encoding="utf-8").read()
    install = " ".join(section(readme, "Install and use from your own project").split())
    options = " ".join(section(readme, "Build options").split())
    lib = os.path.join(prefix, "lib")
    failures = []

    libs = sorted(os.path.basename(p)[3:-len(".so.1")] for p in glob.glob(os.path.join(lib, "libqv*.so.1")))
    m = re.search(r"This installs (.*?) \(`lib\*\.so", install)
    compare("README: the libraries installed", re.findall(r"`lib(qv\w+)`", m.group(1) if m else ""), libs, failures)

    pcs = [os.path.basename(p)[:-3] for p in glob.glob(os.path.join(lib, "pkgconfig", "*.pc"))]
    m = re.search(r"`lib/pkgconfig/qv\{([a-z,]*)\}\.pc`", install)
    compare("README: the pkg-config files", ["qv" + n for n in (m.group(1).split(",") if m else [])], pcs, failures)

    pages = [os.path.basename(p)[:-2] for p in glob.glob(os.path.join(prefix, "share", "man", "man3", "*.3"))]
    m = re.search(r"the manual pages (.*?) in `share/man/man3/`", install)
    compare("README: the manual pages of section 3", re.findall(r"`(\w+)\(3\)`", m.group(1) if m else ""), pages,
            failures)

    cmake_dir = os.path.join(lib, "cmake", "qv")
    config = open(os.path.join(cmake_dir, "qvConfig.cmake"), encoding="utf-8").read()
    targets = open(os.path.join(cmake_dir, "qvTargets.cmake"), encoding="utf-8").read()
    imported = re.findall(r"add_library\((qv::\w+) SHARED IMPORTED\)", targets)
    m = re.search(r"set\(qv_LIBRARIES ([^)]*)\)", config)
    compare("qvConfig.cmake: qv_LIBRARIES", m.group(1).split() if m else [], imported, failures)

    m = re.search(r"its targets are (.*?) \(`tests/subproject/`", options)
    compare("README: the subproject's targets", re.findall(r"`(qv::\w+)`", m.group(1) if m else ""), imported,
            failures)

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("README and qvConfig.cmake list what is installed: %s" % " ".join(sorted(imported)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
