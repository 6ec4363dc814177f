#!/bin/sh
# check_exports.sh LIBRARY NODE NAMES [PRIVATE_NODE PRIVATE_NAMES]
# Passes when the shared object's dynamic symbol table defines exactly the
# names in NAMES (space-separated, any order), each under the version node
# NODE, and exactly PRIVATE_NAMES under PRIVATE_NODE. NAMES "*" stands for
# "any C name": every symbol not listed as private is then a C name (not
# a C++ one) under NODE. The version nodes' own marker symbols are skipped.
set -eu
lib=$1 node=$2 names=$3 private_node=${4:-} private_names=${5:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# "name version" per defined symbol; absolute symbols are the nodes' markers.
nm -D --defined-only --with-symbol-versions "$lib" |
  awk '$2 != "A" { n = $NF; v = n; sub(/@.*/, "", n); sub(/^[^@]*@+/, "", v);
                   if (v == $NF) v = "(none)"; print n, v }' | sort -u >"$tmp/actual"

: >"$tmp/expected"
for p in $private_names; do echo "$p $private_node"; done >>"$tmp/expected"
if [ "$names" = "*" ]; then
  for p in $private_names; do echo "$p"; done | sort -u >"$tmp/private"
  awk '{print $1}' "$tmp/actual" | sort -u | comm -23 - "$tmp/private" |
    while read -r n; do
      case $n in _Z*) echo "$n (a C++ name)" ;; *) echo "$n $node" ;; esac
    done >>"$tmp/expected"
else
  for n in $names; do echo "$n $node"; done >>"$tmp/expected"
fi
sort -u "$tmp/expected" -o "$tmp/expected"

if ! cmp -s "$tmp/expected" "$tmp/actual"; then
  echo "exported symbols of $lib (name version) differ from the table:"
  diff -u "$tmp/expected" "$tmp/actual" || true
  exit 1
fi
echo "$lib exports $(wc -l <"$tmp/actual") names, versioned $node${private_node:+ and $private_node}"
