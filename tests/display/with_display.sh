#!/bin/sh
# with_display.sh STATE COMMAND...: runs COMMAND with DISPLAY set to the
# private Xvfb that xvfb.sh started.
set -eu
state=$1
shift
read -r pid display <"$state"
DISPLAY=$display exec "$@"
