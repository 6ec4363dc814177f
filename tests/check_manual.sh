#!/bin/sh
# check_manual.sh PAGE [HEADER]
# Passes when the manual page formats without a warning and names every
# function that the public header, if given, declares (QV_API / QVP_API
# lines).
set -eu
page=$1 header=${2:-}
warnings=$(LC_ALL=C groff -man -Tutf8 -ww -z "$page" 2>&1 || true)
if [ -n "$warnings" ]; then
  echo "$page:"; echo "$warnings"; exit 1
fi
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
