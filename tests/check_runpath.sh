#!/bin/sh
# check_runpath.sh BUILD_DIR: no program or shared object of the build tree
# has an empty entry in its library search path (the loader would search
# the current folder there), and every entry is absolute or $ORIGIN-based.
set -eu
status=0
for f in "$1"/bin/* "$1"/lib/*.so*; do
    [ -f "$f" ] && [ ! -L "$f" ] || continue
    head -c 4 "$f" | grep -q "ELF" || continue
    path=$(readelf -d "$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    [ -n "$path" ] || continue
    case ":$path:" in
        *::*) echo "$f: empty entry in '$path'"; status=1 ;;
    esac
    old_ifs=$IFS; IFS=:
    for entry in $path; do
        case $entry in
            /* | '$ORIGIN'*) ;;
            *) echo "$f: relative entry '$entry'"; status=1 ;;
        esac
    done
    IFS=$old_ifs
done
exit $status
