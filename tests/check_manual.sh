#!/bin/sh
# check_manual.sh PAGE [HEADER]
# Passes when the manual page holds no raw control character (a form feed
# where a \f font escape belongs, say), formats without a warning with
# groff's default device and on a terminal (groff -man -ww -z, with and
# without -Tutf8), and names every function that the public header, if
# given, declares (QV_API / QVP_API lines).
set -eu
page=$1 header=${2:-}
control=$(LC_ALL=C grep -n "$(printf '[\001-\010\013-\037\177]')" "$page" | cut -d: -f1 | tr '\n' ' ' || true)
if [ -n "$control" ]; then
  echo "$page: raw control characters on lines $control"; exit 1
fi
for device in "" -Tutf8; do
  # shellcheck disable=SC2086 # no device word for the default device
  warnings=$(LC_ALL=C groff -man $device -ww -z "$page" 2>&1 || echo "groff failed")
  if [ -n "$warnings" ]; then
    echo "$page:"; echo "$warnings"; exit 1
  fi
done
if [ -z "$header" ]; then
  echo "$page formats without a warning"; exit 0
fi
missing=""
for name in $(sed -n 's/^QVP\{0,1\}_API[^(]*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' "$header"); do
  grep -qw -- "$name" "$page" || missing="$missing $name"
done
if [ -n "$missing" ]; then
  echo "$page does not describe:$missing (declared in $header)"; exit 1
fi
echo "$page describes every function of $(basename "$header")"
