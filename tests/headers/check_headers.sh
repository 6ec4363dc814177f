#!/bin/sh
# check_headers.sh COMPILER LANGUAGE FLAGS INCLUDE_DIR HEADER...
# Compiles a one-line file that includes each header by itself (as an
# outside program does: #include <qv/NAME.h>) with the given language and
# flags; passes when every one compiles without a diagnostic.
set -eu
compiler=$1 language=$2 flags=$3 include=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case $language in c) ext=c ;; *) ext=cpp ;; esac
failed=0
for header in "$@"; do
  name=$(basename "$header")
  printf '#include <qv/%s>\nint main(void) { return 0; }\n' "$name" >"$work/use.$ext"
  # shellcheck disable=SC2086 # the flags are a list
  if ! "$compiler" -x "$language" $flags -I"$include" -fsyntax-only "$work/use.$ext" 2>"$work/log"; then
    echo "qv/$name in $language $flags:"
    cat "$work/log"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "$# headers clean with $flags"
exit "$failed"
