#!/bin/sh
# lazy_libraries_test.sh QV LIBQVPLATFORM: the drawing libraries (libpng,
# FreeType, fontconfig) are not needed by the platform library and are
# never mapped by a date job; a picture maps them (which shows that the
# loader's trace would see them).
set -u
qv=$1
lib=$2
status=0
failed() { echo "FAIL: $*" >&2; status=1; }
drawing='libpng|libfreetype|libfontconfig'

if readelf -d "$lib" | grep NEEDED | grep -Eq "$drawing"; then
    failed "the platform library needs a drawing library: $(readelf -d "$lib" | grep NEEDED | grep -E "$drawing")"
fi
loaded=$(LD_DEBUG=libs "$qv" date jd 1 1 2000 2>&1 >/dev/null | grep 'calling init:' | grep -E "$drawing")
[ -z "$loaded" ] || failed "qv date jd mapped: $loaded"
out=$(mktemp -d)
loaded=$(LD_DEBUG=libs "$qv" bar --png "$out/bar.png" pos 5 2>&1 >/dev/null | grep 'calling init:' | grep -Ec "$drawing")
[ "$loaded" -eq 3 ] || failed "qv bar --png mapped $loaded of the 3 drawing libraries"
[ -s "$out/bar.png" ] || failed "qv bar --png wrote no picture"
rm -rf "$out"
exit $status
