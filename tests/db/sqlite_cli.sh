#!/bin/sh
# sqlite_cli.sh SQLITE3 EXTENSION QV DEMO_FILE
# The SQLite extension through the sqlite3 command: `.load` by the file's
# name without its suffix (SQLite finds the entry point from the name), the
# demo file as a qv_records table, row for row what `qv records` writes
# (reals as the six-byte real's shortest text), and an error that names
# the function without ending the session.
set -eu
sqlite3=$1 extension=${2%.so} qv=$3 demo=$4
layout='opened:dbdate, principal:real48, rate:real48, term:uint16, name:chars[10]'
out=$("$sqlite3" -batch :memory: <<SQL
.load $extension
CREATE VIRTUAL TABLE accounts USING qv_records(filename='$demo', layout='$layout');
SELECT ifnull(opened, '') || ',' || qv_real48_format(qv_real48_from_float8(principal)) || ',' ||
       qv_real48_format(qv_real48_from_float8(rate)) || ',' || term || ',' || name FROM accounts;
SQL
)
want=$("$qv" records --layout "$layout" "$demo" | tail -n +2 | tr -d '\r')
if [ "$out" != "$want" ]; then
  echo "sqlite3 gave:"; echo "$out"; echo "qv records gave:"; echo "$want"; exit 1
fi
errors=$("$sqlite3" -batch :memory: 2>&1 <<SQL || true
.load $extension
SELECT qv_log(-1);
SELECT 'still here', qv_date_jd('1995-03-05'), qv_jd_date(2449782);
SQL
)
case $errors in
  *"qv_log: argument outside the function's domain"*"still here|2449782|1995-03-05"*) ;;
  *) echo "sqlite3 errors gave:"; echo "$errors"; exit 1 ;;
esac
echo "sqlite3: .load, qv_records over the demo file as qv records reads it, errors named"
