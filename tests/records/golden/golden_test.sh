#!/bin/sh
# golden_test.sh QV DEMO_DATA WORKDIR [--record] - "qv records" over the
# cases listed in `cases` (name, input, options or -, layout, tab-separated):
# standard output, standard error and exit status must be those kept in
# expected/. With --record the outputs are written there instead.
set -u
qv=$1 demo=$2 dir=$3 record=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$dir" && mkdir -p "$dir" || exit 1
export QV_PROFILE="$dir/absent-profile.ini"
failures=0
tab=$(printf '\t')
while IFS="$tab" read -r name input options layout; do
  [ -n "$name" ] || continue
  case $input in
    @demo) file=$demo ;;
    *) file=$here/$input ;;
  esac
  [ "$options" = - ] && options=
  # The options are single words: split on purpose.
  # shellcheck disable=SC2086
  "$qv" records $options --layout "$layout" "$file" >"$dir/$name.out" 2>"$dir/$name.err"
  echo $? >"$dir/$name.status"
  for part in out err status; do
    if [ "$record" = --record ]; then
      mkdir -p "$here/expected" && cp "$dir/$name.$part" "$here/expected/$name.$part"
    elif ! cmp -s "$dir/$name.$part" "$here/expected/$name.$part"; then
      echo "FAIL: $name: standard $part differs from expected/$name.$part"
      failures=$((failures + 1))
    fi
  done
done <"$here/cases"
[ $failures -eq 0 ] && echo "all passed"
exit $failures
