#!/bin/sh
# with_display.sh STATE COMMAND...: runs COMMAND with DISPLAY set to the
# private Xvfb that xvfb.sh started, then waits (up to five seconds) until
# the server shows no more top-level windows than before it, so that the
# next test that counts windows does not see those of a process that has
# just ended but whose connection the server has not closed yet.
set -u
state=$1
shift
read -r pid display <"$state"
export DISPLAY=$display
windows() { xdotool search --maxdepth 1 --name '' 2>/dev/null | wc -l; }
before=$(windows)
"$@"
status=$?
waited=0
while [ "$(windows)" -gt "$before" ] && [ $waited -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
done
exit $status
