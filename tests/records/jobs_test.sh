#!/bin/sh
# jobs_test.sh QV DEMO_DATA WORKDIR - "qv records --jobs N" writes what
# --jobs 1 writes: the same standard output, standard error and exit
# status, over every forward case of the golden table and over a file of
# some megabytes (full ranges, many more ranges than threads) with bad
# records in different ranges, under each policy and the options that
# change the output (--format sql among them); also through a pipe, and
# the option's own errors.
set -u
qv=$1 data=$2 dir=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$dir" && mkdir -p "$dir" || exit 1
export QV_PROFILE="$dir/absent-profile.ini"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# same NAME ARGS...: the run with --jobs 1 against 2, 3, 4 and 16 threads.
same() {
  name=$1
  shift
  "$qv" records --jobs 1 "$@" >"$dir/one.out" 2>"$dir/one.err"
  echo $? >"$dir/one.status"
  for jobs in 2 3 4 16; do
    "$qv" records --jobs $jobs "$@" >"$dir/many.out" 2>"$dir/many.err"
    echo $? >"$dir/many.status"
    for part in out err status; do
      cmp -s "$dir/one.$part" "$dir/many.$part" ||
        fail "$name: --jobs $jobs: standard $part differs from --jobs 1 ($(head -c 300 "$dir/many.err"))"
    done
  done
}

# Every forward case of the golden table (the fixtures and the demo file).
tab=$(printf '\t')
while IFS="$tab" read -r name input options layout; do
  [ -n "$name" ] || continue
  case $input in
    @demo) file=$data ;;
    *) file=$here/golden/$input ;;
  esac
  [ "$options" = - ] && options=
  case " $options " in *" --to-records "*) continue ;; esac
  for extra in "" "--lf" "--on-error null" "--on-error skip" "--on-error stop" "--format sql --table t" \
    "--format sql --table t --on-error null" "--format sql --table t --on-error skip"; do
    # The options are single words: split on purpose.
    # shellcheck disable=SC2086
    same "golden $name $extra" $options $extra --layout "$layout" "$file"
  done
done <"$here/golden/cases"

# A file of 60000 demo records (1.9 MB: ranges of 32768 records at most)
# with bad records in different ranges: 31 February at record 3, an odd
# zero at 40000, 31 February again at 59999, and a partial record at the end.
layout='opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]'
i=0
cp "$data" "$dir/x4"
while [ $i -lt 12 ]; do cat "$dir/x4" "$dir/x4" >"$dir/x4.next" && mv "$dir/x4.next" "$dir/x4"; i=$((i + 1)); done
{ cat "$dir/x4"; cat "$dir/x4"; } | head -c $((60000 * 32)) >"$dir/big.dat"
rm -f "$dir/x4"
put() { printf "$2" | dd of="$dir/$3" bs=1 seek="$1" conv=notrunc 2>/dev/null; }
cp "$dir/big.dat" "$dir/bad.dat"
put $((2 * 32)) '19820231' bad.dat
put $((39999 * 32 + 14)) '\000\001\000\000\000\000' bad.dat
put $((59998 * 32)) '19820231' bad.dat
printf 'abc' >>"$dir/bad.dat"
[ "$(wc -c <"$dir/bad.dat")" -eq $((60000 * 32 + 3)) ] || fail "fixture: bad.dat has $(wc -c <"$dir/bad.dat") bytes"
for policy in stop skip null; do
  for extra in "" "--json" "--lf" "--ignore-partial" "--count 59999" "--offset 64 --count 50000" "--format sql --table t"; do
    # shellcheck disable=SC2086
    same "big $policy $extra" --on-error $policy $extra --layout "$layout" "$dir/bad.dat"
  done
done
same "big clean" --layout "$layout" "$dir/big.dat"
same "big json" --json --layout "$layout" "$dir/big.dat"
"$qv" records --jobs 4 --on-error skip --layout "$layout" "$dir/bad.dat" 2>"$dir/skip.err" >/dev/null
[ "$(tail -1 "$dir/skip.err")" = "qv: records: 4 of 60001 records were bad" ] || fail "big skip: $(cat "$dir/skip.err")"
"$qv" records --jobs 4 --layout "$layout" "$dir/bad.dat" 2>"$dir/stop.err" >"$dir/stop.out"
[ $? -eq 2 ] || fail "big stop: not exit status 2"
[ "$(cat "$dir/stop.err")" = "qv: records: record 3: opened: '19820231' is not a valid date yyyymmdd" ] ||
  fail "big stop: $(cat "$dir/stop.err")"
[ "$(wc -l <"$dir/stop.out")" -eq 3 ] || fail "big stop: not the header and two records"

# A pipe is read in order like a file; its output is the same.
"$qv" records --jobs 1 --on-error null --layout "$layout" "$dir/bad.dat" >"$dir/file.out" 2>"$dir/file.err"
cat "$dir/bad.dat" | "$qv" records --jobs 4 --on-error null --layout "$layout" - >"$dir/pipe.out" 2>"$dir/pipe.err"
cmp -s "$dir/file.out" "$dir/pipe.out" || fail "pipe: output differs"
cmp -s "$dir/file.err" "$dir/pipe.err" || fail "pipe: standard error differs"

# The option's values.
for bad in 0 -1 1025 x 2.5 ''; do
  "$qv" records --jobs "$bad" --layout "$layout" "$data" >/dev/null 2>"$dir/e.err"
  [ $? -eq 2 ] || fail "--jobs '$bad': not exit status 2"
  grep -q "jobs" "$dir/e.err" || fail "--jobs '$bad': $(cat "$dir/e.err")"
done
"$qv" records -j 1024 --layout "$layout" "$data" | cmp -s - "$here/golden/expected/demo.csv.out" || fail "-j 1024: output"
# So many threads that the window's bound makes the ranges smaller.
"$qv" records -j 1024 --on-error null --layout "$layout" "$dir/bad.dat" >"$dir/many.out" 2>"$dir/many.err"
cmp -s "$dir/file.out" "$dir/many.out" || fail "-j 1024: output differs"
cmp -s "$dir/file.err" "$dir/many.err" || fail "-j 1024: standard error differs"

[ $failures -eq 0 ] && echo "all passed"
exit $failures
