#!/bin/sh
# check_exports.sh LIBRARY NAME...
# Passes when the shared object's dynamic symbol table defines exactly the
# given names (in any order), nothing more and nothing less.
set -eu
lib=$1
shift
expected=$(printf '%s\n' "$@" | sort -u)
actual=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sed 's/@.*//' | sort -u)
if [ "$expected" != "$actual" ]; then
  echo "exported symbols of $lib differ from the table:"
  printf '%s\n' "$expected" > "${TMPDIR:-/tmp}/qv-exp-$$"
  printf '%s\n' "$actual" | diff -u "${TMPDIR:-/tmp}/qv-exp-$$" - || true
  rm -f "${TMPDIR:-/tmp}/qv-exp-$$"
  exit 1
fi
echo "$lib exports exactly $# names"
