#!/usr/bin/env bash
# bench/compare.sh [COUNT [SHAPE...]]: gapfind side by side with the
# programs a user might run instead, and the README's comparison table.
#
# Builds the bench preset (gapfind and the peers of bench/peers/), writes a
# value file of COUNT values (default 10^7, one a line) in each SHAPE
# (default: random narrow sorted reversed duplicates; make_values.py),
# checks that every program prints gapfind's result, times them with
# hyperfine ($RUNS runs each, default 5, after one warm-up, one program's
# runs after another's) and prints gapfind's median time as a fraction of each
# peer's, one row a shape: below 1, gapfind is faster. The peers:
#   iostream + std::sort         naive_sort.cpp
#   hand parsing + std::sort     peers/hand_sort.cpp
#   hand parsing + radix sort    the same parser, an LSD radix sort
#   hand parsing + vqsort        the same parser, Highway's vqsort, where
#                                Debian's libhwy-dev is installed
#   numpy                        peers/numpy_gap.py, where Debian's
#                                python3-numpy is installed
#
# Needs: apt-get install -y cmake g++ python3 hyperfine libbenchmark-dev
# (and libhwy-dev python3-numpy for those two peers). The value files are
# kept in $WORK (default /tmp/gapfind-compare). Timings on a busy machine are
# noise: compare the ratios, and only from one run.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-10000000}
shift $(($# > 0 ? 1 : 0))
shapes=("$@")
((${#shapes[@]})) || shapes=(random narrow sorted reversed duplicates)
runs=${RUNS:-5}
work=${WORK:-/tmp/gapfind-compare}
python=/usr/bin/python3 # Debian's, where python3-numpy installs numpy

for tool in cmake hyperfine "$python"; do
  command -v "$tool" >/dev/null || { echo "compare.sh needs $tool" >&2; exit 1; }
done

(cd "$root" && cmake --preset bench >/dev/null && cmake --build --preset bench >/dev/null)
bin=$root/build/bench
peers=("$bin/bench/naive_sort" "$bin/bench/peer_std_sort" "$bin/bench/peer_radix_sort")
names=("iostream + \`std::sort\`" "hand parsing + \`std::sort\`" "hand parsing + radix sort")
if [[ -x $bin/bench/peer_vqsort ]]; then
  peers+=("$bin/bench/peer_vqsort")
  names+=("hand parsing + vqsort")
fi
if "$python" -c 'import numpy' 2>/dev/null; then
  peers+=("$python $root/bench/peers/numpy_gap.py")
  names+=("numpy")
fi
mkdir -p "$work"

declare -A label=([random]="random, whole 32-bit range" [narrow]="random, narrower range"
  [sorted]="ascending" [reversed]="descending" [duplicates]="1000 distinct values"
  [equal]="all equal")

header="| values |"
rule="|---|"
for name in "${names[@]}"; do
  header+=" $name |"
  rule+="---|"
done
rows=()
for shape in "${shapes[@]}"; do
  file=$work/$shape-$count.txt
  [[ -s $file ]] || "$python" "$root/bench/make_values.py" "$count" "$file" --shape "$shape"
  want=$("$bin/gapfind" "$file")
  for peer in "${peers[@]}"; do
    got=$($peer "$file" | tr -d '[:space:]')
    [[ $got == "$want" ]] ||
      { echo "compare.sh: $peer printed '$got' on $file, gapfind '$want'" >&2; exit 1; }
  done
  commands=("$bin/gapfind $file")
  for peer in "${peers[@]}"; do
    commands+=("$peer $file")
  done
  hyperfine -N -w 1 -r "$runs" --export-json "$work/$shape.json" "${commands[@]}" >&2
  rows+=("$("$python" - "$work/$shape.json" "${label[$shape]:-$shape}" <<'EOF'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
gapfind = results[0]["median"]
cells = " | ".join(f"{gapfind / peer['median']:.2f}" for peer in results[1:])
print(f"| {sys.argv[2]} | {cells} |")
EOF
)")
done
echo "$header"
echo "$rule"
printf '%s\n' "${rows[@]}"
