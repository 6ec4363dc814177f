#!/bin/sh
# tools_test.sh QV QV_DEMO OUTDIR PICTURES: the tools' windows. Under the
# private Xvfb (DISPLAY set by with_display.sh) qv bar --window animates
# and closes itself, qv-demo --window runs its records in its dialog and
# writes a screenshot that is PICTURES/demo-window.png;
# without a display, or with one that cannot be reached, each says why on
# one line of standard error and exits with 2.
set -u
qv=$1
demo=$2
out=$3
pictures=$4
status=0
failed() { echo "FAIL: $*" >&2; status=1; }

"$qv" bar --window --animate 0.3 --exit-after 0.6 pos 5 >"$out/bar.out" 2>"$out/bar.err"
[ $? -eq 0 ] || failed "qv bar --window on the display: $(cat "$out/bar.err")"
[ -s "$out/bar.err" ] && failed "qv bar --window wrote to standard error"

rm -f "$out/shot.png"
"$demo" --window --exit-after 0.3 --shot "$out/shot.png" >"$out/demo.out" 2>"$out/demo.err"
[ $? -eq 0 ] || failed "qv-demo --window: $(cat "$out/demo.err")"
head -c 8 "$out/shot.png" 2>/dev/null | od -An -c | grep -q 'P   N   G' || failed "qv-demo --shot wrote no PNG"
# The finished dialog, as the server shows it, is the README's picture.
cmp -s "$out/shot.png" "$pictures/demo-window.png" ||
    failed "qv-demo --shot: $out/shot.png differs from $pictures/demo-window.png"
grep -qx "accounts done: 12 of 12" "$out/demo.out" || failed "qv-demo --window: no count of the accounts done"

for display in "" ":7777"; do
    for cmd in "$qv bar --window" "$demo --window"; do
        if [ -z "$display" ]; then
            env -u DISPLAY $cmd >/dev/null 2>"$out/no.err"
        else
            DISPLAY=$display $cmd >/dev/null 2>"$out/no.err"
        fi
        rc=$?
        lines=$(wc -l <"$out/no.err")
        [ $rc -eq 2 ] || failed "$cmd with DISPLAY='$display': exit $rc, not 2"
        [ "$lines" -eq 1 ] || failed "$cmd with DISPLAY='$display': $lines lines on standard error"
        grep -q "cannot open a window" "$out/no.err" || failed "$cmd with DISPLAY='$display': $(cat "$out/no.err")"
    done
done
# A display that goes away while a window is shown: the window is closed
# and the program ends (an Xvfb of this test's own).
fifo="$out/displayfd"
rm -f "$fifo"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
if number=$(timeout 20 head -n 1 "$fifo"); then
    DISPLAY=:$number "$qv" bar --window pos 40 >/dev/null 2>"$out/lost.err" &
    bar=$!
    sleep 0.5
    kill "$xvfb"
    waited=0
    while kill -0 "$bar" 2>/dev/null && [ $waited -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$bar" 2>/dev/null; then
        kill "$bar"
        failed "qv bar --window went on after its display went away"
    else
        wait "$bar" || failed "qv bar --window after its display went away: exit $?: $(cat "$out/lost.err")"
    fi
else
    kill "$xvfb" 2>/dev/null
    failed "a second Xvfb did not start"
fi
rm -f "$fifo"
exit $status
