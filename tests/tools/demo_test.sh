#!/bin/sh
# demo_test.sh QV_DEMO: the demo host runs with standard output not a
# terminal, exits 0, prints its report without any escape byte and writes
# its frame strip.
set -eu
demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV_PROFILE="$work/absent-profile.ini"
"$demo" --png "$work/frames.png" >"$work/out.txt" 2>"$work/err.txt" || {
  echo "qv-demo failed"; cat "$work/err.txt"; exit 1; }
if grep -q "$(printf '\033')" "$work/out.txt"; then echo "escape bytes in the report"; exit 1; fi
test ! -s "$work/err.txt" || { echo "unexpected stderr:"; cat "$work/err.txt"; exit 1; }
for text in "short-date format: dd.mm.yyyy (built-in default" \
            "Anders     05.03.1995" "domain error (flag set, cleared)" "never" \
            "31.4.1995   not a valid date" "last at 100 %" "strip written to $work/frames.png"; do
  grep -qF "$text" "$work/out.txt" || { echo "missing in the report: $text"; cat "$work/out.txt"; exit 1; }
done
test "$(head -c 8 "$work/frames.png" | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' || {
  echo "no PNG written"; exit 1; }

# The user's order and separator come from the profile.
printf '[intl]\nsShortDate=yyyy/MM/dd\n' >"$work/profile.ini"
QV_PROFILE="$work/profile.ini" "$demo" --png "$work/frames2.png" >"$work/out2.txt"
grep -qF "Anders     1995/03/05" "$work/out2.txt" || { echo "profile order not used"; cat "$work/out2.txt"; exit 1; }
echo "qv-demo report: ok"
