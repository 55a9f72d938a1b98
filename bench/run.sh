#!/usr/bin/env bash
# bench/run.sh [SHAPE...]: builds gapfind (Release) and reports, for 10^5,
# 10^6 and 10^7 values of each shape (default: random sorted reversed
# duplicates equal), its median wall time, how much longer ten times the
# values take, and its peak resident memory against the budget of 12 bytes a
# value + 16 MiB.
#
# Needs cmake, a C++20 compiler, python3, hyperfine and GNU time
# (/usr/bin/time): apt-get install -y cmake g++ python3 hyperfine time. The
# value files are kept in $WORK (default /tmp/gapfind-bench) for later runs;
# $RUNS sets the timed runs per file (default 10). Timings on a busy machine
# are noise: compare the ratios, and only from one run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/run
work=${WORK:-/tmp/gapfind-bench}
runs=${RUNS:-10}
shapes=("$@")
((${#shapes[@]})) || shapes=(random sorted reversed duplicates equal)

for tool in cmake python3 hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run.sh needs $tool" >&2; exit 1; }
done

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DGAPFIND_BUILD_TESTS=OFF -DGAPFIND_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target gapfind >/dev/null
gapfind=$build/gapfind
mkdir -p "$work"

# median_seconds FILE: the median of $runs timed runs of gapfind FILE.
median_seconds() {
  local json=$work/timing.json
  hyperfine -N -w 1 -r "$runs" --export-json "$json" "$gapfind $1" >/dev/null 2>&1
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["results"][0]["median"])' "$json"
}

printf '%-10s %9s %11s %8s %10s %10s\n' shape values median growth 'peak KiB' 'budget KiB'
for shape in "${shapes[@]}"; do
  previous=
  for count in 100000 1000000 10000000; do
    file=$work/$shape-$count.txt
    [[ -s $file ]] || python3 "$root/bench/make_values.py" "$count" "$file" --shape "$shape"
    "$gapfind" "$file" >/dev/null || { echo "gapfind failed on $file" >&2; exit 1; }
    seconds=$(median_seconds "$file")
    peak=$(/usr/bin/time -f %M "$gapfind" "$file" 2>&1 >/dev/null)
    budget=$((count * 12 / 1024 + 16 * 1024))
    growth=$(python3 -c 'import sys; p, s = sys.argv[1:]; print(f"{float(s) / float(p):.1f}x" if p else "-")' "$previous" "$seconds")
    printf '%-10s %9d %9.1f ms %8s %10d %10d\n' "$shape" "$count" \
      "$(python3 -c "print($seconds * 1000)")" "$growth" "$peak" "$budget"
    previous=$seconds
  done
done
