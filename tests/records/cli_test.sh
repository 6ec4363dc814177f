#!/bin/sh
# cli_test.sh QV DEMO_DATA WORKDIR - "qv records" on the demo's data file:
# CSV and JSON Lines and back byte for byte, bad records with and without
# --keep-going, a file that ends inside a record, no progress line when
# standard error is not a terminal.
set -u
qv=$1 data=$2 dir=$3
rm -rf "$dir" && mkdir -p "$dir" || exit 1
layout='opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_status() {  # expect_status WANT GOT WHAT
  [ "$2" -eq "$1" ] || fail "$3: exit status $2, expected $1"
}

"$qv" records --layout "$layout" "$data" >"$dir/a.csv"; expect_status 0 $? "csv"
head -2 "$dir/a.csv" | tr -d '\r' >"$dir/head.txt"
printf 'opened,principal,rate,term,name\n1995-03-05,10000,4.5,10,Anders    \n' | cmp -s - "$dir/head.txt" ||
  fail "csv: first lines are $(cat "$dir/head.txt")"
[ "$(wc -l <"$dir/a.csv")" -eq 13 ] || fail "csv: not 13 lines"
"$qv" records --to-records --layout "$layout" "$dir/a.csv" >"$dir/a.dat"; expect_status 0 $? "csv back"
cmp -s "$dir/a.dat" "$data" || fail "csv back: not the same bytes"

printf '# the demo record\nopened:dbdate\nprincipal:real48, rate:real48\nterm:uint16\nname:chars[10]\n' >"$dir/layout.txt"
"$qv" records --json --layout "@$dir/layout.txt" "$data" >"$dir/a.jsonl"; expect_status 0 $? "json"
sed -n 12p "$dir/a.jsonl" | cmp -s - <<'END' || fail "json: last line is $(sed -n 12p "$dir/a.jsonl")"
{"opened":"1970-01-01","principal":999999,"rate":9.99,"term":40,"name":"Lund      "}
END
"$qv" records --json --to-records --layout "@$dir/layout.txt" - <"$dir/a.jsonl" >"$dir/b.dat"; expect_status 0 $? "json back"
cmp -s "$dir/b.dat" "$data" || fail "json back: not the same bytes"

# Record 3 with 31 February, record 5 with an odd zero as its rate.
cp "$data" "$dir/bad.dat"
printf '19820231' | dd of="$dir/bad.dat" bs=1 seek=64 conv=notrunc 2>/dev/null
printf '\000\001\000\000\000\000' | dd of="$dir/bad.dat" bs=1 seek=142 conv=notrunc 2>/dev/null
"$qv" records --layout "$layout" "$dir/bad.dat" >"$dir/bad.csv" 2>"$dir/bad.err"; expect_status 2 $? "bad"
grep -q "^qv: records: record 3: opened: '19820231' is not a valid date" "$dir/bad.err" || fail "bad: $(cat "$dir/bad.err")"
[ "$(wc -l <"$dir/bad.csv")" -eq 3 ] || fail "bad: not the header and two records"
"$qv" records --keep-going --layout "$layout" "$dir/bad.dat" >"$dir/bad.csv" 2>"$dir/bad.err"; expect_status 1 $? "keep going"
[ "$(wc -l <"$dir/bad.err")" -eq 3 ] || fail "keep going: $(cat "$dir/bad.err")"
grep -q "^qv: records: 2 of 12 records were bad$" "$dir/bad.err" || fail "keep going: no count line in $(cat "$dir/bad.err")"
grep -q "record 5: rate: a zero with a non-zero fraction" "$dir/bad.err" || fail "keep going: $(cat "$dir/bad.err")"
[ "$(wc -l <"$dir/bad.csv")" -eq 11 ] || fail "keep going: not the header and ten records"

{ cat "$data"; head -c 5 "$data"; } >"$dir/short.dat"
"$qv" records --layout "$layout" "$dir/short.dat" >/dev/null 2>"$dir/short.err"; expect_status 2 $? "short"
grep -q "record 13: the file ends after 5 of its 32 bytes" "$dir/short.err" || fail "short: $(cat "$dir/short.err")"

head -c 6000000 /dev/zero >"$dir/big.dat"
"$qv" records --layout 'n:uint32' "$dir/big.dat" >/dev/null 2>"$dir/big.err"; expect_status 0 $? "big"
[ ! -s "$dir/big.err" ] || fail "big: standard error is not a terminal but got $(head -c 100 "$dir/big.err")"

# On a terminal (script(1) gives standard error one) the line is drawn
# and taken away at the end; standard output stays clean.
if command -v script >/dev/null 2>&1; then
  script -qec "'$qv' records --layout n:uint32 '$dir/big.dat' >'$dir/big.csv'" "$dir/pty.txt" >/dev/null 2>&1
  grep -q "of 1500000 records, .* M records/s, .* left" "$dir/pty.txt" || fail "progress: $(cat -v "$dir/pty.txt" | head -c 300)"
  grep -q "records" "$dir/big.csv" && fail "progress: the line went to standard output"
  [ "$(wc -l <"$dir/big.csv")" -eq 1500001 ] || fail "progress: not 1500001 lines on standard output"
fi

"$qv" records --layout 'n:int65' "$data" >/dev/null 2>"$dir/e.err"; expect_status 2 $? "bad layout"
grep -q "unknown type 'int65'" "$dir/e.err" || fail "bad layout: $(cat "$dir/e.err")"
"$qv" records --layout n:int8 --encoding koi9 "$data" >/dev/null 2>&1; expect_status 2 $? "bad encoding"
"$qv" records "$data" >/dev/null 2>&1; expect_status 2 $? "no layout"

[ $failures -eq 0 ] && echo "all passed"
exit $failures
