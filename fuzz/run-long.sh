#!/bin/sh
# run-long.sh [SECONDS] [TARGET...]: a long run of every fuzz target of
# targets.list (or of the ones named), all at once, one process each,
# SECONDS each (default 600); run-long.sh --list names them. Each starts
# from its seed corpus and a work corpus kept in build/fuzz/fuzz/corpus-long/;
# at the end it prints, per target, how many inputs ran, the peak resident
# memory and any finding (crash-*, leak-*, oom-*, timeout-* next to the work
# corpus). Exit status 1 if any target
# failed. Build first with `cmake --workflow --preset test-fuzz`.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$root/build/fuzz/bin
work=$root/build/fuzz/fuzz/corpus-long
all=$(sed -n 's/^\([a-z0-9-][a-z0-9-]*\).*/\1/p' "$root/fuzz/targets.list")
if [ "${1:-}" = --list ]; then
    echo $all
    exit 0
fi
seconds=${1:-600}
[ $# -gt 0 ] && shift
targets=${*:-$all}
mkdir -p "$work"
for t in $targets; do
    [ -x "$bin/fuzz-$t" ] || { echo "run-long: $bin/fuzz-$t not built" >&2; exit 2; }
    # The short runs' options, with findings named after their target.
    QV_PROFILE="$work/absent-profile.ini" sh "$root/fuzz/run-short.sh" "$bin/fuzz-$t" \
        "$root/fuzz/corpus/$t" "$work/$t" "$seconds" -artifact_prefix="$work/$t-" \
        >"$work/$t.log" 2>&1 &
done
wait
status=0
for t in $targets; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$work/$t.log")
    found=$(ls "$work" | grep -E "^$t-(crash|leak|oom|timeout|slow-unit)-" || true)
    if [ -n "$found" ] || ! grep -q '^Done' "$work/$t.log"; then
        echo "$t: FAILED after ${runs:-?} inputs, see $work/$t.log $found"
        status=1
    else
        echo "$t: clean, ${runs} inputs, peak ${rss} MB"
    fi
done
exit $status
