#!/bin/sh
# xvfb.sh start|stop STATE: starts a private Xvfb on a display number of its
# own choosing (-displayfd) and keeps its pid and display in STATE; stop
# ends it. with_display.sh runs a test with DISPLAY from STATE.
set -eu
cmd=$1
state=$2
case $cmd in
start)
    rm -f "$state"
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    pid=$!
    # The server writes its display number once it is ready.
    if ! number=$(timeout 20 head -n 1 "$fifo"); then
        kill "$pid" 2>/dev/null || true
        rm -f "$fifo"
        echo "xvfb.sh: Xvfb did not start" >&2
        exit 1
    fi
    rm -f "$fifo"
    echo "$pid :$number" >"$state"
    ;;
stop)
    if [ -f "$state" ]; then
        read -r pid display <"$state"
        kill "$pid" 2>/dev/null || true
        rm -f "$state"
    fi
    ;;
*)
    echo "usage: xvfb.sh start|stop STATE" >&2
    exit 2
    ;;
esac
