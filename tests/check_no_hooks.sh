#!/bin/sh
# check_no_hooks.sh HOOKS NODE VARIABLE FILE...
# Passes when no FILE (shared objects and programs) defines or calls one of
# the names in HOOKS (space-separated), defines or needs the version node
# NODE, or holds the name of the environment variable VARIABLE (which only
# a test build reads). Each finding is named with its file.
set -eu
hooks=$1 node=$2 variable=$3
shift 3
status=0
for f in "$@"; do
    # Every dynamic symbol, defined or called, without its version.
    symbols=$(nm -D --with-symbol-versions "$f" | awk '{ n = $NF; sub(/@.*/, "", n); print n }')
    for h in $hooks; do
        if printf '%s\n' "$symbols" | grep -qx "$h"; then
            echo "$f: has the test hook $h"
            status=1
        fi
    done
    if readelf -V "$f" | grep -Eq "Name: $node( |\$)"; then
        echo "$f: defines or needs the version node $node"
        status=1
    fi
    if grep -aq "$variable" "$f"; then
        echo "$f: holds the name of the test variable $variable"
        status=1
    fi
done
[ $status -eq 0 ] && echo "no test hook in $# files"
exit $status
