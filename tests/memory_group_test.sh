#!/usr/bin/env bash
# Both programs in a memory control group far smaller than their values
# need, from a file and from a pipe: they spill to a temporary file and give
# the right answer; where TMPDIR cannot hold that file they say why in one
# line, status 2; killed in the middle of a spilled sort they leave TMPDIR
# empty; a count of 2000000000 over three values is refused at once, no
# file reserved for it.
#
#   memory_group_test.sh GAPFIND GAPFIND_STDIN WORK [SKIP_REASON]
#   memory_group_test.sh --large GAPFIND WORK
#
# --large runs one spilled run of 10^8 values (a 1.1 GB file) in a group of
# 300 MB and says how long it took. Needs root and a memory controller
# (cgroup v2 or v1), else skips with status 77, as it does with a reason.
set -euo pipefail

skip() {
  echo "skipped: $*"
  exit 77
}

large=0
if [[ $1 == --large ]]; then
  large=1
  gapfind=$2 work=$3
else
  gapfind=$1 gapfind_stdin=$2 work=$3
  [[ -z ${4:-} ]] || skip "$4"
fi
((EUID == 0)) || skip "not root: no memory control group can be made"

# The mount point of the memory controller's hierarchy, from mountinfo's
# fields: POINT is the fifth, and after " - " come the type and the
# options.
mount_of() { # cgroup2 | cgroup
  awk -v type="$1" '{
    split($0, sides, " - "); split(sides[1], left, " "); split(sides[2], right, " ")
    if (right[1] == type && (type == "cgroup2" || right[3] ~ /(^|,)memory(,|$)/)) {
      print left[5]; exit
    }
  }' /proc/self/mountinfo
}

# make_group BYTES: makes a uniquely named memory group of that limit and no
# swap, sets group to its folder and adds it to groups; fails where neither
# version can.
# v2: a child of the hierarchy's root, which may hand its controllers down
# whatever processes it holds. v1: a child of this process's own group, so
# that the limits above it still hold.
make_group() {
  local name point parent
  name=gapfind-test-$$-$RANDOM
  point=$(mount_of cgroup2)
  if [[ -n $point ]] && grep -qw memory "$point/cgroup.controllers" 2>/dev/null &&
    { grep -qw memory "$point/cgroup.subtree_control" ||
      echo +memory >"$point/cgroup.subtree_control"; } 2>/dev/null &&
    mkdir "$point/$name" 2>/dev/null; then
    group=$point/$name
    groups+=("$group")
    echo "$1" >"$group/memory.max"
    echo 0 >"$group/memory.swap.max" 2>/dev/null || true
    return
  fi
  point=$(mount_of cgroup)
  [[ -n $point ]] || return 1
  parent=$point$(awk -F: '$2 ~ /(^|,)memory(,|$)/ { print $3; exit }' /proc/self/cgroup)
  [[ -d $parent ]] || parent=$point
  mkdir "$parent/$name" 2>/dev/null || return 1
  group=$parent/$name
  groups+=("$group")
  echo "$1" >"$group/memory.limit_in_bytes"
  echo "$1" >"$group/memory.memsw.limit_in_bytes" 2>/dev/null || true
}

# in_group TMPDIR COMMAND...: runs the command in the group with TMPDIR.
in_group() {
  local tmp=$1
  shift
  env TMPDIR="$tmp" sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$group" "$@"
}

# write_values COUNT FILE: COUNT values, the multiples of 7 around 0 in an
# order a congruence scatters, one of them moved 3 past another: the
# minimum gap is 3.
write_values() {
  mawk -v n="$1" 'BEGIN {
    print n
    for (i = 0; i < n; i++) {
      k = (1000003 * i + 12345) % n
      if (k == n - 1) printf "%d\n", 7 * (4242 - n / 2) + 3
      else printf "%d\n", 7 * (k - n / 2)
    }
  }' >"$2"
}

rm -rf "$work"
mkdir -p "$work/spill"
groups=()
mounts=()
cleanup() {
  local point
  for point in "${mounts[@]}"; do umount "$point"; done
  for point in "${groups[@]}"; do rmdir "$point"; done
}
trap cleanup EXIT

if ((large)); then
  make_group 300000000 || skip "no memory control group could be made"
  write_values 100000000 "$work/values.txt"
  start=$SECONDS
  out=$(in_group "$work/spill" "$gapfind" "$work/values.txt")
  echo "10^8 values in a 300 MB group: $out in $((SECONDS - start)) s"
  rm -rf "$work"
  [[ $out == 3 ]]
  exit
fi

make_group 40000000 || skip "no memory control group could be made"
first_group=$group
write_values 10000000 "$work/values.txt"
printf '2000000000 1 2 3\n' >"$work/huge_count.txt"
# A tiny file system and a full one, for TMPDIR: on disk, as a TMPDIR held
# in memory is passed over.
for fs in tiny full; do
  mkdir "$work/$fs"
  truncate -s 1m "$work/$fs.img"
  mkfs.ext2 -q -F "$work/$fs.img"
  mount -o loop "$work/$fs.img" "$work/$fs"
  mounts+=("$work/$fs")
done
dd if=/dev/zero of="$work/full/fill" bs=64k 2>/dev/null || true

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run PROGRAM SOURCE FILE TMPDIR DIR: runs the program in the group on the
# file's values, read from the file or through a FIFO made in DIR, and sets
# name (the file as the program sees it), status, out and err, which goes
# to DIR/err too.
run() {
  local program=$1 source=$2 file=$3 tmp=$4 dir=$5 writer=""
  name=$file
  if [[ $source == pipe ]]; then
    name=$dir/values.fifo
    rm -f "$name"
    mkfifo "$name"
    timeout 120 cat "$file" >"$name" &
    writer=$!
  fi
  status=0
  if [[ $program == gapfind ]]; then
    out=$(in_group "$tmp" "$gapfind" "$name" 2>"$dir/err") || status=$?
  else
    out=$(echo "$name" | in_group "$tmp" "$gapfind_stdin" 2>"$dir/err") || status=$?
  fi
  [[ -z $writer ]] || wait "$writer" || true
  err=$(cat "$dir/err")
}

# expect LABEL STATUS OUT ERR_PATTERN: the last run's status and standard
# output, and its standard error: empty, or one line that matches the
# extended regular expression.
expect() {
  local lines
  lines=$(grep -c '' <<<"$err")
  if [[ $status != "$2" || $out != "$3" ]]; then
    fail "$1: status $status, stdout '$out', stderr '$err'"
  elif [[ -z $4 && -n $err ]] || [[ -n $4 && ($lines != 1 || ! $err =~ $4) ]]; then
    fail "$1: stderr '$err', not one line matching '$4'"
  fi
}

quoted() { sed 's/[][\.*^$(){}?+|/]/\\&/g' <<<"$1"; }

# A spilled run of 10^7 values in so small a group takes a minute, most of
# it the kernel's reclaim: each runs in a group of its own, all at once,
# while the other cases run in the first group.
combinations=()
for program in gapfind gapfind_stdin; do
  for source in file pipe; do
    combinations+=("$program $source")
    dir=$work/$program-$source
    mkdir -p "$dir/spill"
    make_group 40000000 || skip "no second memory control group could be made"
    (
      run "$program" "$source" "$work/values.txt" "$dir/spill" "$dir"
      printf '%s' "$status" >"$dir/status"
      printf '%s' "$out" >"$dir/out"
    ) &
  done
done

group=$first_group
for combination in "${combinations[@]}"; do
  read -r program source <<<"$combination"
  label="$program, $source"
  for fs in tiny full; do
    run "$program" "$source" "$work/values.txt" "$work/$fs" "$work"
    expect "$label: TMPDIR on a $fs file system" 2 "" \
      "^$program: .*[Mm]emory.*: No space left on device\$"
  done
  run "$program" "$source" "$work/huge_count.txt" "$work/tiny" "$work"
  expect "$label: huge count" 2 "" \
    "^$program: $(quoted "$name"): expected 2000000000 values, found 3\$"
done

# Killed once it has read the whole file, so while it sorts: its spill file
# is there, nameless, and goes with it. Started as a command, not through
# a function, so that $! is the program's own process.
env TMPDIR="$work/spill" sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' \
  "$group" "$gapfind" "$work/values.txt" >/dev/null 2>&1 &
pid=$!
size=$(stat -c %s "$work/values.txt")
read_bytes=0
while kill -0 "$pid" 2>/dev/null && ((read_bytes < size)); do
  read_bytes=$(awk '$1 == "rchar:" { print $2 }' "/proc/$pid/io" 2>/dev/null || echo 0)
  sleep 0.01
done
spilled=$({ find "/proc/$pid/fd" -lname "$work/spill/*" 2>/dev/null || true; } | wc -l)
if ! kill -9 "$pid" 2>/dev/null; then
  fail "kill: the run ended before it could be killed mid-sort"
fi
{ wait "$pid"; } 2>/dev/null || true
((spilled > 0)) || fail "kill: no spill file open in TMPDIR mid-sort"
[[ -z $(ls -A "$work/spill") ]] || fail "kill: left $(ls -A "$work/spill")"

wait
for combination in "${combinations[@]}"; do
  read -r program source <<<"$combination"
  dir=$work/$program-$source
  status=$(cat "$dir/status") out=$(cat "$dir/out") err=$(cat "$dir/err")
  expect "$program, $source: 10^7 values in 40 MB" 0 3 ""
  [[ -z $(ls -A "$dir/spill") ]] || fail "$program, $source: left $(ls -A "$dir/spill")"
done

((failures == 0)) || exit 1
echo "all cases passed in groups such as $first_group"
