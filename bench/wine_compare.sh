#!/usr/bin/env bash
# bench/wine_compare.sh BUILD FILE...: times a Windows build's gapfind.exe
# against naive_sort.exe (iostream + std::sort, bench/naive_sort.cpp) built
# with the same MinGW, both under the build's own Wine (BUILD/wine-run).
# Checks that both print the same gap first. $RUNS sets the timed runs per
# file (default 5). Needs hyperfine and MinGW-w64's g++ (Debian packages).
# Wine's start-up is part of both times: compare the ratio, and only from
# one run.
set -euo pipefail

build=$(realpath "$1")
shift
runs=${RUNS:-5}
here=$(cd "$(dirname "$0")" && pwd)
wine=$build/wine-run
gapfind=$build/gapfind.exe
naive=$build/naive_sort.exe
for need in "$wine" "$gapfind"; do
  [[ -x $need ]] || { echo "wine_compare.sh: no $need" >&2; exit 1; }
done
[[ $naive -nt $here/naive_sort.cpp ]] ||
  x86_64-w64-mingw32-g++-posix -O2 -std=c++17 -static \
    -o "$naive" "$here/naive_sort.cpp"

for file in "$@"; do
  got=$("$wine" "$gapfind" "$file" | tr -d '\r')
  want=$("$wine" "$naive" "$file" | tr -d '\r')
  [[ $got == "$want" ]] ||
    { echo "gapfind.exe printed '$got', naive_sort.exe '$want'" >&2; exit 1; }
  hyperfine -N -w 1 -r "$runs" \
    "$wine $gapfind $file" "$wine $naive $file"
done
