#!/bin/sh
# run-short.sh FUZZER SEEDS WORK SECONDS [ARGS...]: a short fuzzing run of
# one target, starting from the committed seed corpus; new inputs go to a
# work corpus in the build tree, never into the source tree, and an input
# that breaks an invariant is written next to that work corpus. The
# target's own options come from its line in targets.list (FUZZER is
# fuzz-NAME), then ARGS.
set -e
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4
name=$(basename "$fuzzer")
name=${name#fuzz-}
list=$(dirname "$0")/targets.list
options=$(sed -n "s/^$name\( \|\$\)//p" "$list")
[ -n "$(sed -n "/^$name\( \|\$\)/p" "$list")" ] || { echo "run-short: $name is not in $list" >&2; exit 2; }
mkdir -p "$work"
# shellcheck disable=SC2086 # the options are words
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$work/../" $options "$@" "$work" "$seeds"
