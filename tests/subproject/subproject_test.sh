#!/bin/sh
# subproject_test.sh SOURCE_DIR CMAKE C_COMPILER CXX_COMPILER
# Configures tests/subproject/consumer (which adds the qv tree with
# add_subdirectory) in a fresh build folder, builds its program and runs it.
set -eu
src=$1 cmake=$2 cc=$3 cxx=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_PROFILE="$work/absent-profile.ini"

"$cmake" -S "$src/tests/subproject/consumer" -B "$work/build" -G Ninja \
  -DQV_SOURCE_DIR="$src" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
  >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/build" --target consumer -j 4 >"$work/build.log" 2>&1 \
  || { tail -50 "$work/build.log"; exit 1; }

expected="DATE_JD(1, 1, 2000) = 2451545
E() = 82 37 59 54 F8 2D
QVBar: hit test -1, position 37
qvdata: -1 = 81 00 00 00 00 80, E() = 2.718281829"
out=$("$work/build/consumer")
test "$out" = "$expected" || { echo "the subproject's consumer printed:"; echo "$out"; exit 1; }
echo "qv as a subproject: configured, built and called: ok"
