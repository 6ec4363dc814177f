#!/bin/sh
# check_combined.sh COMPILER LANGUAGE FLAGS QV_INCLUDE COMBINED_DIR NAME [INCLUDE...]
# The qv headers beside headers that take their capital names (NAME.pre in
# COMBINED_DIR: PostgreSQL's LOG, glog's LOG(), X11's BOOL): with
# QV_PREFIXED_NAMES every public qv header compiles with the other headers
# included before it and after it, and the program body NAME.use, which
# uses both sides' names, compiles without a diagnostic. Without the macro
# the same program must fail, so that the combination is shown to clash.
# The INCLUDE folders are searched for the other headers.
# Exits 77 (skipped, with the reason) when no INCLUDE folder is given for
# a combination that needs one (pg_config not found).
set -eu
compiler=$1 language=$2 flags=$3 qv_include=$4 dir=$5 name=$6
shift 6
if [ "$name" = postgres ] && [ $# = 0 ]; then
  echo "skipped: pg_config not found, so no PostgreSQL server headers (Debian's postgresql-server-dev-15)"
  exit 77
fi
includes="-I$qv_include -I$dir"
for folder in "$@"; do includes="$includes -I$folder"; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case $language in c) ext=c ;; *) ext=cpp ;; esac
qv_headers=$(cd "$qv_include" && ls qv/*.h)

# program FILE MACRO ORDER: ORDER "other" puts NAME.pre first, "qv" last.
program() {
  {
    [ "$2" = yes ] && echo '#define QV_PREFIXED_NAMES'
    [ "$3" = other ] && cat "$dir/$name.pre"
    for h in $qv_headers; do echo "#include <$h>"; done
    [ "$3" = qv ] && cat "$dir/$name.pre"
    echo 'int main(void) {'
    cat "$dir/$name.use"
    echo '    return 0;'
    echo '}'
  } >"$1"
}

compile() {
  # shellcheck disable=SC2086 # the flags and includes are lists
  "$compiler" -x "$language" $flags $includes -fsyntax-only "$1" 2>"$work/log"
}

failed=0
for order in other qv; do
  program "$work/use.$ext" yes "$order"
  if ! compile "$work/use.$ext"; then
    echo "$name headers ($order first) with QV_PREFIXED_NAMES, $language $flags:"
    cat "$work/log"
    failed=1
  fi
done
program "$work/clash.$ext" no other
if compile "$work/clash.$ext"; then
  echo "$name headers without QV_PREFIXED_NAMES compiled: the combination shows no clash"
  failed=1
fi
[ "$failed" = 0 ] && echo "qv headers combine with $name ($language $flags)"
exit "$failed"
