#!/bin/sh
# manual_example.sh CC INCLUDE_DIR LIB_DIR PAGE DEMO_DATA WORKDIR [FLAGS] - the
# program that reads the demo file in the EXAMPLE section of qvdata(3)
# (its last .nf block) compiles as C99 against qv/qvdata.h and libqvdata
# alone, runs, and prints each record.
set -u
cc=$1 include=$2 lib=$3 page=$4 data=$5 dir=$6 flags=${7:-}
rm -rf "$dir" && mkdir -p "$dir" || exit 1
sed -n '/^\.SH EXAMPLE/,/^\.SH SEE ALSO/p' "$page" |
  awk '/^\.nf$/ { n++; buf = ""; inside = 1; next } /^\.fi$/ { inside = 0; last = buf; next } inside { buf = buf $0 "\n" } END { printf "%s", last }' |
  sed -e 's/\\e/\\/g' -e 's/\\-/-/g' >"$dir/example.c"
grep -q qv_records_decode "$dir/example.c" || { echo "FAIL: no records example in $page"; exit 1; }
# shellcheck disable=SC2086
"$cc" $flags -std=c99 -Wall -Wextra -Werror -I"$include" -o "$dir/example" "$dir/example.c" -L"$lib" -lqvdata \
  -Wl,-rpath,"$lib" || { echo "FAIL: the example does not compile"; exit 1; }
"$dir/example" "$data" >"$dir/out.txt" || { echo "FAIL: the example exits with $?"; exit 1; }
failures=0
[ "$(wc -l <"$dir/out.txt")" -eq 12 ] || { echo "FAIL: not 12 lines: $(cat "$dir/out.txt")"; failures=1; }
head -1 "$dir/out.txt" | grep -qx '19950305 10000.00 4.50 10 Anders    ' ||
  { echo "FAIL: first line $(head -1 "$dir/out.txt")"; failures=1; }
tail -1 "$dir/out.txt" | grep -qx '19700101 999999.00 9.99 40 Lund      ' ||
  { echo "FAIL: last line $(tail -1 "$dir/out.txt")"; failures=1; }
[ $failures -eq 0 ] && echo "the example reads the demo file"
exit $failures
