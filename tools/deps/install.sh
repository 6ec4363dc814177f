#!/bin/sh
# install.sh [demo] [--list]: the dependency step of `make test` (every
# Debian package listed in debian-packages.txt) or, with "demo", of
# `make demo` (only the packages marked [demo]): makes sure each is
# installed. Missing ones are installed with apt-get when this runs as
# root; otherwise it stops at once and names them, so a user can install
# them as they see fit. --list only prints the names.
set -eu
list="$(dirname "$0")/debian-packages.txt"
if [ "${1:-}" = demo ]; then
    shift
    packages=$(sed -n 's/^\([^ #][^ #]*\)[[:space:]]*#[[:space:]]*\[demo\].*/\1/p' "$list")
else
    packages=$(sed -e 's/#.*//' "$list")
fi
if [ "${1:-}" = --list ]; then
    echo $packages
    exit 0
fi
missing=""
for pkg in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    case "$status" in
        *" installed") ;;
        *) missing="$missing $pkg" ;;
    esac
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "deps: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null || apt-get update
    apt-get install -y -q --no-install-recommends $missing
    exit 0
fi
echo "deps: missing Debian packages:$missing" >&2
echo "deps: install them with: sudo apt-get install$missing" >&2
exit 1
