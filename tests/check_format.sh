#!/bin/sh
# check_format.sh CLANG_FORMAT ROOT: every C and C++ file of the tree is laid
# out as .clang-format says (the build folder left out).
set -eu
clang_format=$1 root=$2
cd "$root"
find . -path ./build -prune -o -path './.git' -prune -o \
     \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -type f -print |
    sort | xargs "$clang_format" --dry-run --Werror
