#!/bin/sh
# dialog_keys_test.sh QV QV_DEMO OUTDIR PICTURES: keys and clicks on real X
# windows. Under the private Xvfb (DISPLAY set by with_display.sh), xdotool
# types into "qv dialog --window" and presses its buttons by mnemonic,
# Enter and the mouse; Esc and a click on Cancel stop qv-demo's work; the
# windows carry WM_CLASS and _NET_WM_PID (xdotool finds them by
# class and by process); "qv bar --window" prints the state the bar had
# when its window was closed; a screen the display does not have fails.
set -u
qv=$1
demo=$2
out=$3
pictures=$4
status=0
failed() { echo "FAIL: $*" >&2; status=1; }

# run_dialog NAME ACTIONS...: starts the dialog (or RUN, if set), waits
# until its window (found by the process id) is mapped, puts the pointer
# in it (keys go where the pointer is), runs the xdotool actions (WID
# stands for the window) and waits for the dialog to end.
run_dialog() {
    name=$1
    shift
    ${RUN:-"$qv" dialog --window --exit-after 20} >"$out/$name.out" 2>"$out/$name.err" &
    pid=$!
    wid=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    if [ -z "$wid" ]; then
        failed "$name: no window with _NET_WM_PID $pid"
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        return
    fi
    sleep 0.3
    xdotool mousemove --window "$wid" 5 5
    for action in "$@"; do
        # shellcheck disable=SC2086
        xdotool $(echo "$action" | sed "s/WID/$wid/")
        sleep 0.1
    done
    waited=0
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 100 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        failed "$name: the dialog did not end"
    fi
    wait "$pid" || failed "$name: exit $?: $(cat "$out/$name.err")"
}

expect() {
    grep -qx -- "$2" "$out/$1.out" || failed "$1: no line '$2' in: $(cat "$out/$1.out")"
}

run_dialog esc "key Escape"
expect esc "result: Abbruch"
run_dialog alt_a "key alt+a"
expect alt_a "result: Abbruch"
run_dialog typed "type 42" "key Return"
expect typed "result: Ok"
expect typed 'ID-Wert: "42"'
run_dialog edited "type 1234" "key BackSpace" "key Home" "key Delete" "key alt+k"
expect edited "result: Ok"
expect edited 'ID-Wert: "23"'
run_dialog checked "key alt+t" "key Tab" "key space"
expect checked "result: Ok"
expect checked "Textausgabe: checked"
# Abbruch's middle in pixels: dialog units (128 + 14, 24 + 10) with the
# dialog font's base units, read from the dialog's own picture size (170 x
# 68 units).
"$qv" dialog --png "$out/dialog.png" || failed "qv dialog --png"
cmp -s "$out/dialog.png" "$pictures/dialog-100.png" || failed "qv dialog --png differs from $pictures/dialog-100.png"
size=$(od -An -tu1 -j16 -N8 "$out/dialog.png" | tr -s ' ' | sed 's/^ //')
set -- $size
width=$(($3 * 256 + $4))
height=$(($7 * 256 + $8))
x=$((142 * width / 170))
y=$((34 * height / 68))
run_dialog clicked "mousemove --window WID $x $y" "click 1"
expect clicked "result: Abbruch"

# qv-demo's Cancel, by Esc and by the mouse, stops the work (spread over
# 30 seconds): fewer than its 12 accounts are done. Cancel's middle in pixels: dialog units (96 +
# 24, 43 + 7) of the 240 x 64 dialog, scaled by the screenshot's size.
RUN="$demo --window --pace 30 --exit-after 1" run_dialog demo_esc "key Escape"
grep -Eqx "accounts done: ([0-9]|1[01]) of 12 \(cancelled\)" "$out/demo_esc.out" ||
    failed "qv-demo, Esc: $(grep 'accounts done' "$out/demo_esc.out")"
"$demo" --window --exit-after 0.2 --shot "$out/demo.png" >/dev/null 2>&1 || failed "qv-demo --shot"
size=$(od -An -tu1 -j16 -N8 "$out/demo.png" | tr -s ' ' | sed 's/^ //')
set -- $size
x=$((120 * ($3 * 256 + $4) / 240))
y=$((50 * ($7 * 256 + $8) / 64))
RUN="$demo --window --pace 30 --exit-after 1" run_dialog demo_click "mousemove --window WID $x $y" "click 1"
grep -Eqx "accounts done: ([0-9]|1[01]) of 12 \(cancelled\)" "$out/demo_click.out" ||
    failed "qv-demo, click on Cancel: $(grep 'accounts done' "$out/demo_click.out")"

# The picture on the terminal, and options that do not go together.
"$qv" dialog --show >"$out/show.txt" 2>&1 || failed "qv dialog --show: $(cat "$out/show.txt")"
grep -q "$(printf '\033')\[" "$out/show.txt" || failed "qv dialog --show drew no colours"
for bad in "--exit-after 1" "--png - --show" "--png" "extra"; do
    # shellcheck disable=SC2086
    "$qv" dialog $bad >/dev/null 2>"$out/bad.err"
    rc=$?
    [ $rc -eq 2 ] || failed "qv dialog $bad: exit $rc, not 2"
    [ "$(wc -l <"$out/bad.err")" -eq 1 ] || failed "qv dialog $bad: $(cat "$out/bad.err")"
done

# The class and the instance name of a top-level window.
"$qv" bar --window --exit-after 3 pos 5 >/dev/null 2>&1 &
bar=$!
timeout 10 xdotool search --sync --class '^qv$' >/dev/null 2>&1 || failed "no window of WM_CLASS class qv"
timeout 10 xdotool search --sync --classname '^qv$' >/dev/null 2>&1 || failed "no window of instance qv"
kill "$bar" 2>/dev/null
wait "$bar" 2>/dev/null

# The state when the window closed: the animation had reached the maximum.
"$qv" bar --window --animate 0.2 --exit-after 0.6 max 10 pos 0 >"$out/closed.out" 2>&1 ||
    failed "qv bar --window: $(cat "$out/closed.out")"
grep -qx "position 10" "$out/closed.out" || failed "qv bar --window printed: $(cat "$out/closed.out")"
grep -qx "last percentage 100" "$out/closed.out" || failed "qv bar --window printed: $(cat "$out/closed.out")"
[ "$(grep -c '^position' "$out/closed.out")" -eq 1 ] || failed "qv bar --window printed its state twice"

# A screen the display does not have.
DISPLAY="$DISPLAY.7" "$qv" bar --window >/dev/null 2>"$out/screen.err"
rc=$?
[ $rc -eq 2 ] || failed "DISPLAY=$DISPLAY.7: exit $rc, not 2"
grep -q "no such screen" "$out/screen.err" || failed "DISPLAY=$DISPLAY.7: $(cat "$out/screen.err")"
exit $status
