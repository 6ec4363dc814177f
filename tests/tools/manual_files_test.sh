#!/bin/sh
# manual_files_test.sh QV PAGE LOADED... - the FILES section of qv(1) names
# every qv library that the command needs: those it is linked with
# (NEEDED entries of QV) and those it reaches through the loader (LOADED,
# sonames).
set -u
qv=$1 page=$2
shift 2
needed=$(readelf -d "$qv" | sed -n 's/.*(NEEDED).*\[\(libqv[^]]*\)\].*/\1/p')
files=$(sed -n '/^\.SH FILES/,/^\.SH /p' "$page")
missing=""
for lib in $needed "$@"; do
  printf '%s\n' "$files" | grep -qF -- "$lib" || missing="$missing $lib"
done
if [ -n "$missing" ]; then
  echo "FAIL: FILES of $page does not name:$missing"
  exit 1
fi
echo "FILES names $(echo $needed "$@")"
