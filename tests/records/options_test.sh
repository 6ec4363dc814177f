#!/bin/sh
# options_test.sh QV DEMO_DATA WORKDIR - the options of "qv records", one
# table row each: the arguments, the exit status, standard output (as
# printf text) and a piece of standard error; then the limits that keep
# memory bounded, under ulimit -v.
set -u
qv=$1 data=$2 dir=$3
rm -rf "$dir" && mkdir -p "$dir" || exit 1
export QV_PROFILE="$dir/absent-profile.ini"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Fixtures: a file header of 4 bytes before two records of 3 bytes, and a
# partial record; a date[N] record in year-month-day form.
printf 'HEAD\001\002\003\004\005\006\007' >"$dir/head.dat"
printf '\n1995-03-05' >"$dir/ymd.dat"
printf '\202\333' >"$dir/cp437.dat"
printf 'b,a\r\n2,1\r\n' >"$dir/ba.csv"
printf '\357\273\277a,b\n1,2\n' >"$dir/bom.csv"
printf 'a;b\n1;2\n' >"$dir/semi.csv"
printf '1,2\n' >"$dir/nohead.csv"
printf '\001\002\003\012' >"$dir/bool.dat"

tab=$(printf '\t')
# name TAB expected status TAB expected output (printf; ~ for none) TAB piece
# of stderr (- for none) TAB arguments
while IFS="$tab" read -r name want_status want_out want_err args; do
  [ -n "$name" ] || continue
  # The arguments are written for the shell: evaluated on purpose.
  eval "set -- $args"
  "$qv" records "$@" >"$dir/out" 2>"$dir/err"
  status=$?
  [ "$status" -eq "$want_status" ] || fail "$name: exit status $status, expected $want_status ($(cat "$dir/err"))"
  [ "$want_out" = '~' ] && want_out=
  # shellcheck disable=SC2059
  printf "$want_out" | cmp -s - "$dir/out" || fail "$name: output $(od -c "$dir/out" | head -3)"
  if [ "$want_err" = - ]; then
    [ ! -s "$dir/err" ] || fail "$name: standard error $(cat "$dir/err")"
  else
    grep -qF -- "$want_err" "$dir/err" || fail "$name: standard error $(cat "$dir/err"), expected '$want_err'"
  fi
done <<END
offset	1	a,b\r\n1,770\r\n4,1541\r\n	record 3: the file ends after 1 of its 3 bytes	--offset 4 --on-error skip --layout a:uint8,b:uint16 "$dir/head.dat"
offset stop	2	a,b\r\n1,770\r\n4,1541\r\n	record 3: the file ends after 1 of its 3 bytes	--offset 4 --layout a:uint8,b:uint16 "$dir/head.dat"
ignore partial	0	a,b\r\n1,770\r\n4,1541\r\n	-	--offset 4 --ignore-partial --layout a:uint8,b:uint16 "$dir/head.dat"
count	0	a,b\r\n1,770\r\n	-	--offset 4 --count 1 --layout a:uint8,b:uint16 "$dir/head.dat"
count zero	0	a,b\r\n	-	--count 0 --layout a:uint8,b:uint16 "$dir/head.dat"
offset beyond	0	a\r\n	-	--offset 99 --layout a:uint8 "$dir/head.dat"
big-endian	0	a\r\n1212498244\r\n	-	--count 1 --layout a:int32be "$dir/head.dat"
lf and delimiter	0	a;b\n1;770\n4;1541\n	-	--offset 4 --ignore-partial --lf --delimiter ';' --layout a:uint8,b:uint16 "$dir/head.dat"
tab delimiter	0	a\tb\r\n1\t770\r\n	-	--offset 4 --count 1 --delimiter tab --layout a:uint8,b:uint16 "$dir/head.dat"
no header	0	1,770\r\n	-	--offset 4 --count 1 --no-header --layout a:uint8,b:uint16 "$dir/head.dat"
bad delimiter	2	~	cannot separate fields	--delimiter . --layout a:uint8 "$dir/head.dat"
long delimiter	2	~	--delimiter: ';;' is not one character	--delimiter ';;' --layout a:uint8 "$dir/head.dat"
bad count	2	~	--count: 'x' is not a number of records	--count x --layout a:uint8 "$dir/head.dat"
bad policy	2	~	--on-error: 'maybe' is not stop, skip or null	--on-error maybe --layout a:uint8 "$dir/head.dat"
date format	0	d\r\n1995-03-05\r\n	-	--date-format yyyy-MM-dd --layout d:date "$dir/ymd.dat"
date profile	2	d\r\n	record 1: d: '1995-03-05' is not a valid date	--layout d:date "$dir/ymd.dat"
digit separator	2	~	--date-format: 'dd1MM1yyyy' has the separator '1'	--date-format dd1MM1yyyy --layout d:date "$dir/ymd.dat"
cp437	0	{"s":"\303\251\342\226\210"}\n	-	--json --encoding cp437 --layout s:chars[2] "$dir/cp437.dat"
unknown code page	2	~	--encoding: unknown code page 'koi9'	--encoding koi9 --layout s:chars[2] "$dir/cp437.dat"
null policy	1	a,b\r\ntrue,\r\n,\r\n	2 of 2 records were bad	--on-error null --count 2 --layout a:bool,b:bool "$dir/bool.dat"
null json	1	{"a":true,"b":null}\n{"a":null,"b":null}\n	2 of 2 records were bad	--on-error null --json --layout a:bool,b:bool "$dir/bool.dat"
skip policy	1	a,b\r\n	record 2: a: byte 03 is not a Boolean	--keep-going --layout a:bool,b:bool "$dir/bool.dat"
stop policy	2	a,b\r\n	record 1: b: byte 02 is not a Boolean (0 or 1)	--layout a:bool,b:bool "$dir/bool.dat"
header by name	0	\001\002	-	--to-records --layout a:uint8,b:uint8 "$dir/ba.csv"
header with bom	0	\001\002	-	--to-records --layout a:uint8,b:uint8 "$dir/bom.csv"
header missing	2	~	columns: missing c	--to-records --layout a:uint8,b:uint8,c:uint8 "$dir/ba.csv"
read delimiter	0	\001\002	-	--to-records --delimiter ';' --layout a:uint8,b:uint8 "$dir/semi.csv"
read no header	0	\001\002	-	--to-records --no-header --layout a:uint8,b:uint8 "$dir/nohead.csv"
describe	0	  offset     size  type     name\n       0        2  int16be  n_1\n       2        2  int16be  n_2\nrecord: 4 bytes, 2 columns, text in windows-1252\ndate[N]: day month year, separator '.', from the user's profile\n	-	--describe --layout n:int16be[2]
END

# Memory stays bounded: a layout file or a text line without an end gives
# one message and exit status 2, under a 2 GB address-space limit.
limits="--layout @/dev/zero $data|--to-records --layout a:int8 /dev/zero|--to-records --json --layout a:int8 /dev/zero"
[ -n "${QV_NO_ULIMIT:-}" ] && { echo "memory limits skipped: a sanitized build cannot start under ulimit -v"; limits=; }
IFS='|'
for args in $limits; do
  unset IFS
  # shellcheck disable=SC2086
  (ulimit -v 2000000; exec "$qv" records $args) >/dev/null 2>"$dir/limit.err"
  status=$?
  [ "$status" -eq 2 ] || fail "limit ($args): exit status $status"
  [ "$(wc -l <"$dir/limit.err")" -eq 1 ] || fail "limit ($args): $(head -c 300 "$dir/limit.err")"
done

[ $failures -eq 0 ] && echo "all passed"
exit $failures
