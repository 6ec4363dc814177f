#!/bin/sh
# A program that links a library directly ends with a clear message when
# the library's start-up fails.
set -u
out=$(QV_TEST_FAIL_LOCAL_INIT=1 "$1" 2>&1)
status=$?
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
echo "$out" | grep -q "start-up of module QVTEST failed" || { echo "no message: $out"; exit 1; }
out=$("$1" 2>&1) || { echo "normal run failed: $out"; exit 1; }
echo ok
