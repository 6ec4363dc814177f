#!/bin/sh
# target_list_test.sh RUN_LONG NAME... - run-long.sh's default targets are
# exactly the fuzz targets that the build makes (NAME...), none left out.
run_long=$1
shift
listed=$(sh "$run_long" --list | tr ' ' '\n' | sort)
built=$(printf '%s\n' "$@" | sort)
if [ "$listed" != "$built" ]; then
  echo "FAIL: run-long.sh runs: $(echo $listed)"
  echo "      the build makes:  $(echo $built)"
  exit 1
fi
echo "run-long.sh runs every target: $(echo $listed)"
