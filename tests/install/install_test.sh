#!/bin/sh
# install_test.sh BUILD_DIR SOURCE_DIR CMAKE C_COMPILER CXX_COMPILER
# Installs the build into a fresh prefix, checks the installed tree, then
# builds the consumer program, as C and as C++11, against it with
# find_package and with pkg-config, and runs every build.
set -eu
build=$1 src=$2 cmake=$3 cc=$4 cxx=$5
work=$(mktemp -d)
# cmake --install writes install_manifest.txt into the build tree; the
# user's own manifest (from their own install) is put back afterwards.
manifest=$build/install_manifest.txt
if [ -e "$manifest" ]; then cp -p "$manifest" "$work/user-manifest"; fi
restore() {
  if [ -e "$work/user-manifest" ]; then cp -p "$work/user-manifest" "$manifest"
  else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore EXIT
prefix=$work/prefix
export QV_PROFILE="$work/absent-profile.ini"

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

for f in include/qv/qvtypes.h include/qv/qvplatform.h include/qv/qvdate.h \
         include/qv/qvcalc.h include/qv/qvbar.h include/qv/qvdata.h include/qv/qvguard.h \
         bin/qv share/man/man1/qv.1 \
         share/man/man3/qvdate.3 share/man/man3/qvcalc.3 share/man/man3/qvbar.3 \
         share/man/man3/qvplatform.3 share/man/man3/qvdata.3 share/man/man3/qvguard.3 \
         lib/cmake/qv/qvConfig.cmake lib/cmake/qv/qvConfigVersion.cmake \
         lib/pkgconfig/qvdate.pc lib/pkgconfig/qvcalc.pc lib/pkgconfig/qvbar.pc \
         lib/pkgconfig/qvdata.pc lib/pkgconfig/qvguard.pc lib/pkgconfig/qvplatform.pc \
         share/doc/qv/LICENSE; do
  test -e "$prefix/$f" || { echo "not installed: $f"; exit 1; }
done
# The platform's test hooks are no part of the installed interface.
if grep -l 'qv_platform_fail_local_init\|qv_gdi_object_log\|qv_gdi_live_objects' "$prefix"/include/qv/*.h; then
  echo "an installed header declares a test hook"; exit 1
fi
for lib in qvplatform qvdate qvcalc qvbar qvdata qvguard; do
  test -L "$prefix/lib/lib$lib.so" || { echo "no link lib$lib.so"; exit 1; }
  soname=$(objdump -p "$prefix/lib/lib$lib.so" | awk '$1 == "SONAME" {print $2}')
  test "$soname" = "lib$lib.so.1" || { echo "lib$lib.so: SONAME '$soname'"; exit 1; }
  test -e "$prefix/lib/$soname" || { echo "no $soname"; exit 1; }
done

# The README's lists and qvConfig.cmake's qv_LIBRARIES name exactly what
# is installed.
if [ -x /usr/bin/python3 ]; then
  /usr/bin/python3 "$src/tests/install/check_lists.py" "$prefix" "$src/README.md" || exit 1
fi

# The installed command finds its libraries from its own place.
out=$("$prefix/bin/qv" date jd 1 1 2000)
test "$out" = 2451545 || { echo "installed qv: '$out'"; exit 1; }
out=$("$prefix/bin/qv" calc LOG 100)
test "$out" = "LOG(100) = 2  bytes 82 00 00 00 00 00  flag 0" || { echo "installed qv calc: '$out'"; exit 1; }
# ... and draws, opening libpng, FreeType and fontconfig on the way.
"$prefix/bin/qv" bar --png "$work/bar.png" pos 50
magic=$(head -c 4 "$work/bar.png" | od -An -tx1 | tr -d ' ')
test "$magic" = 89504e47 || { echo "installed qv bar --png wrote '$magic'"; exit 1; }

expected="DATE_JD(1, 1, 2000) = 2451545
E() = 82 37 59 54 F8 2D
QVBar: hit test -1, position 37
qvdata: -1 = 81 00 00 00 00 80, E() = 2.718281829"

# find_package(qv)
"$cmake" -S "$src/tests/install/consumer" -B "$work/cmake-build" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >"$work/configure.log" 2>&1 \
  || { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/cmake-build" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
for program in consumer consumer_cxx; do
  out=$("$work/cmake-build/$program")
  test "$out" = "$expected" || { echo "find_package $program printed:"; echo "$out"; exit 1; }
done

# pkg-config
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
flags=$(pkg-config --cflags --libs qvdate qvcalc qvbar qvdata qvplatform)
libdir=$(pkg-config --variable=libdir qvdate)
"$cc" -o "$work/pc-consumer" "$src/tests/install/consumer/consumer.c" $flags -Wl,-rpath,"$libdir"
"$cxx" -std=c++11 -Wall -Wextra -pedantic -Werror -o "$work/pc-consumer-cxx" \
  "$src/tests/install/consumer/consumer.cpp" $flags -Wl,-rpath,"$libdir"
for program in pc-consumer pc-consumer-cxx; do
  out=$("$work/$program")
  test "$out" = "$expected" || { echo "pkg-config $program printed:"; echo "$out"; exit 1; }
done

# The Python package finds the libraries from its own place (no
# QV_LIBRARY_PATH), and runtime errors come back as exceptions.
if [ -x /usr/bin/python3 ] && [ -e "$prefix/lib/libqvguard.so.1" ]; then
  out=$(cd "$work" && env -u QV_LIBRARY_PATH PYTHONPATH="$prefix/lib/python3/dist-packages" \
    PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import qv
print(qv.date.DATE_JD(1, 1, 2000))
try:
    qv.calc.POWER(10, 39)
except qv.RuntimeError48 as e:
    print(e.code)
')
  test "$out" = "2451545
205" || { echo "installed Python package printed:"; echo "$out"; exit 1; }
fi

echo "install tree, find_package and pkg-config consumers in C and C++11, Python: ok"
