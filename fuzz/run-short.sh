#!/bin/sh
# run-short.sh FUZZER SEEDS WORK SECONDS [ARGS...]: a short fuzzing run of
# one target, starting from the committed seed corpus; new inputs go to a
# work corpus in the build tree, never into the source tree, and an input
# that breaks an invariant is written next to that work corpus.
set -e
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
mkdir -p "$work"
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/../" "$@" "$work" "$seeds"
