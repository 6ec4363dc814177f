#!/bin/sh
# safe_output_test.sh QV DEMO_DATA WORKDIR - "qv records" never destroys its
# input and replaces its output whole or not at all: an output that is the
# input (by name, through a link, as standard input or standard output) is
# refused; a run that fails or is ended by a signal leaves the target as it
# was and no temporary beside it; a good run replaces the file a link
# names (the link stays) with the mode it had; devices and FIFOs are
# written straight into.
set -u
qv=$1 data=$2 dir=$3
rm -rf "$dir" && mkdir -p "$dir" || exit 1
L='opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]'
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A fresh folder per case: the demo data as a.dat, its CSV as x.csv, and
# old.csv, an earlier output that must survive a failed run.
fresh() {
  rm -rf "$dir/w" && mkdir "$dir/w" && cd "$dir/w" || exit 1
  cp "$data" a.dat
  "$qv" records --layout "$L" a.dat >x.csv || exit 1
  printf 'an earlier output\n' >old.csv
  cp a.dat a.orig && cp x.csv x.orig && cp old.csv old.orig
}
unchanged() {  # unchanged CASE FILE...
  what=$1
  shift
  for f in "$@"; do
    cmp -s "$f" "${f%.*}.orig" || fail "$what: $f changed"
  done
}
no_temporary() {  # no_temporary CASE
  leftover=$(ls -A | grep '^\.' | head -3)
  [ -z "$leftover" ] || fail "$1: temporary left: $leftover"
}

# run_failing NAME COMMAND: COMMAND (qv as $1, the layout as $2) in a fresh
# folder, which must end with status 2.
run_failing() {
  fresh
  sh -c "$2" qv "$qv" "$L" >out.txt 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "$1: exit status $status, expected 2 ($(cat err.txt))"
}

# Outputs that are the input: refused with status 2, nothing written.
# case | how it is run (in the case's folder)
while IFS='|' read -r name command; do
  [ -n "$name" ] || continue
  run_failing "$name" "$command"
  grep -q 'input file' err.txt || fail "$name: message is '$(cat err.txt)'"
  unchanged "$name" a.dat x.csv
  no_temporary "$name"
  cd "$dir" || exit 1
done <<'END'
same name|"$1" records --layout "$2" -o a.dat a.dat
same file, other spelling|"$1" records --layout "$2" -o ./a.dat "$PWD/a.dat"
through a symbolic link|ln -s a.dat link.csv && "$1" records --layout "$2" -o link.csv a.dat
through a link to the input|ln -s a.dat in.dat && "$1" records --layout "$2" -o a.dat in.dat
through a hard link|ln a.dat hard.csv && "$1" records --layout "$2" -o hard.csv a.dat
standard input is the output|"$1" records --layout "$2" -o a.dat - <a.dat
standard output appends to the input|"$1" records --layout "$2" a.dat >>a.dat
back to records over the input|"$1" records --to-records --layout "$2" -o x.csv x.csv
back to records, input on standard input|"$1" records --to-records --layout "$2" -o x.csv - <x.csv
END

# Runs that fail part way: status 2, old.csv as it was, no temporary.
while IFS='|' read -r name command; do
  [ -n "$name" ] || continue
  run_failing "$name" "$command"
  unchanged "$name" old.csv
  no_temporary "$name"
  cd "$dir" || exit 1
done <<'END'
input ends inside a record|{ cat a.dat; head -c 5 a.dat; } >short.dat && "$1" records --layout "$2" -o old.csv short.dat
a bad record|cp a.dat bad.dat && printf 19820231 | dd of=bad.dat bs=1 seek=64 conv=notrunc 2>/dev/null && "$1" records --layout "$2" -o old.csv bad.dat
a bad line back to records|head -5 x.csv >b.csv && printf '1995-03-05,x,1,1,a\r\n' >>b.csv && "$1" records --to-records --layout "$2" -o old.csv b.csv
input that cannot be read|"$1" records --layout "$2" -o old.csv missing.dat
END

# Ended by a signal while it waits for input on a FIFO: the signal ends
# it, old.csv stays, the temporary is gone.
for sig in INT TERM HUP; do
  fresh
  mkfifo in.fifo
  env --default-signal="$sig" "$qv" records --layout n:uint32 -o old.csv - <in.fifo 2>err.txt &
  pid=$!
  exec 3>in.fifo
  head -c 4000 /dev/zero >&3
  i=0
  while [ "$i" -lt 400 ] && [ -z "$(ls -A | grep '^\.old\.csv\.')" ]; do sleep 0.05; i=$((i + 1)); done
  [ "$i" -lt 400 ] || fail "SIG$sig: no temporary while the run waits"
  kill -"$sig" "$pid"
  wait "$pid"
  status=$?
  exec 3>&-
  [ "$status" -gt 128 ] || fail "SIG$sig: exit status $status, expected death by the signal"
  unchanged "SIG$sig" old.csv
  no_temporary "SIG$sig"
  cd "$dir" || exit 1
done

# Good runs: the target replaced whole, with its mode; a link stays a link.
fresh
chmod 640 old.csv
"$qv" records --layout "$L" -o old.csv a.dat || fail "replace: exit status $?"
cmp -s old.csv x.csv || fail "replace: old.csv is not the CSV"
[ "$(stat -c %a old.csv)" = 640 ] || fail "replace: mode $(stat -c %a old.csv), expected 640"
ln -s old.csv link.csv
"$qv" records --to-records --layout "$L" -o link.csv x.csv || fail "through a link: exit status $?"
[ -L link.csv ] || fail "through a link: link.csv is no longer a link"
cmp -s old.csv a.dat || fail "through a link: the file it names is not the records"
"$qv" records --layout "$L" -o new.csv a.dat || fail "new file: exit status $?"
cmp -s new.csv x.csv || fail "new file: not the CSV"
"$qv" records --layout "$L" -o /dev/null a.dat || fail "device: exit status $?"
mkfifo out.fifo
cat out.fifo >fifo.csv &
reader=$!
"$qv" records --layout "$L" -o out.fifo a.dat || fail "fifo: exit status $?"
wait "$reader"
cmp -s fifo.csv x.csv || fail "fifo: what came through is not the CSV"
[ -p out.fifo ] || fail "fifo: out.fifo was replaced"
mkdir folder
"$qv" records --layout "$L" -o folder a.dat 2>err.txt && fail "folder: accepted"
no_temporary "good runs"
cd "$dir" || exit 1

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
