#!/bin/sh
# aarch64.sh BUILD_DIR - builds the 48-bit real component, its tests and
# real48-digest for aarch64 with Debian's cross compiler, runs them under
# qemu-user, and compares the digest with the host build's
# (BUILD_DIR/bin/real48-digest). Needs g++-aarch64-linux-gnu, qemu-user
# and googletest's sources (/usr/src/googletest). The MPFR reference check
# is not built: there is no aarch64 MPFR to link.
set -eu
SRC=$(cd "$(dirname "$0")/../.." && pwd)
HOST=$(cd "$1" && pwd)
OUT=${OUT:-$HOST/aarch64}
CXX=aarch64-linux-gnu-g++
RUN="qemu-aarch64 -L /usr/aarch64-linux-gnu"
GT=/usr/src/googletest/googletest
FLAGS="-std=c++20 -O2 -Wall -Wextra -Werror -fno-optimize-sibling-calls -I$SRC -I$SRC/include"
mkdir -p "$OUT"
cd "$OUT"
[ -f gtest.o ] || $CXX -std=c++20 -O1 -I$GT -I$GT/include -c $GT/src/gtest-all.cc -o gtest.o
[ -f gtest_main.o ] || $CXX -std=c++20 -O1 -I$GT/include -c $GT/src/gtest_main.cc -o gtest_main.o
component=""
for f in "$SRC"/math/real48/*.cpp "$SRC"/platform/src/kernel/messagebox.cpp; do
    o=c_$(basename "$f" .cpp).o
    $CXX $FLAGS -fno-math-errno -c "$f" -o "$o"
    component="$component $o"
done
tests=""
for t in arith_test death_test raise_test random_test transcendental_test vector_test refmodel; do
    $CXX $FLAGS -I$GT/include -DQV_REAL48_VECTORS="\"$SRC/tests/real48/vectors/arith.txt\"" \
        -c "$SRC/tests/real48/$t.cpp" -o t_$t.o
    tests="$tests t_$t.o"
done
$CXX -o real48_test $tests $component gtest.o gtest_main.o -lpthread -ldl -lm
$CXX $FLAGS -o real48-digest "$SRC/tests/real48/digest.cpp" t_refmodel.o $component -ldl -lm
QV_PROFILE=/nonexistent $RUN ./real48_test
$RUN ./real48-digest 300000 > digest-aarch64.txt
"$HOST/bin/real48-digest" 300000 > digest-host.txt
if cmp -s digest-aarch64.txt digest-host.txt; then
    echo "aarch64: every primitive gives the host's bits"
else
    diff digest-host.txt digest-aarch64.txt
    exit 1
fi
