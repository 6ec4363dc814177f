#!/bin/sh
# demo_deps_test.sh SOURCE_DIR CMAKE USED_FILE - `make demo` installs what
# the demo's build asks for and nothing that only the tests or benchmarks
# need: a build without them (as the demo preset has it) is configured in a
# temporary folder; every Debian package it asks for must be in
# `install.sh demo --list`, and none that only this full build (USED_FILE,
# its debian-packages-used.txt) asks for may be.
set -u
src=$1 cmake=$2 full_used=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" -S "$src" -B "$work/demo" -G Ninja -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
demo_list=$(sh "$src/tools/deps/install.sh" demo --list)
[ -n "$demo_list" ] || { echo "FAIL: install.sh demo --list names nothing"; exit 1; }
failures=0
for pkg in $(cat "$work/demo/debian-packages-used.txt"); do
  echo " $demo_list " | grep -q " $pkg " || { echo "FAIL: the demo's build needs $pkg, not in the demo list"; failures=1; }
done
for pkg in $(cat "$full_used"); do
  grep -qx -- "$pkg" "$work/demo/debian-packages-used.txt" && continue
  echo " $demo_list " | grep -q " $pkg " && { echo "FAIL: $pkg is only for the tests or benchmarks, but in the demo list"; failures=1; }
done
[ "$failures" -eq 0 ] && echo "demo list: $demo_list"
exit "$failures"
