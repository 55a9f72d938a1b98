#!/usr/bin/env bash
# Both programs in memory control groups far smaller than their values
# need, from a file and from a pipe: they spill to a temporary file and give
# the right answer, or say in one line why the file could not hold the
# values, status 2, and leave TMPDIR empty; never a wrong number, never a
# signal. The file systems, limits and neighbours users have:
# - TMPDIR full, on btrfs with little more room than the values and their
#   scratch take, or filled while the run sorts; on a FUSE file system without fallocate,
#   filled while the run reads or sorts;
# - a file size limit (ulimit -f), whose signal the parent does not ignore;
#   an address space limit (ulimit -v) below twice the spill;
# - TMPDIR on tmpfs, which holds its files in the group's own memory: the
#   file goes to a disk-backed /var/tmp, or, where /var/tmp is on tmpfs too,
#   the run says so;
# - 4 and 8 runs at once in one group that holds one of them in memory;
# - the group's limit lowered below a spilled run's own buffers mid-sort,
#   and from 150 MB to 60 MB while a run that fitted is still reading;
# - TMPDIR on a thin volume that accepts the writes and fails them on
#   their way to the disk (ext2 on a loop device over a sparse file on a
#   small tmpfs), from a file and through a pipe: the one line;
# - TMPDIR on overlayfs whose upper layer is tmpfs (live systems): held
#   in memory as tmpfs is, so the file goes to a disk-backed /var/tmp;
# - TMPDIR where a file's name cannot be unlinked (bindfs --delete-deny):
#   the file goes to a disk-backed /var/tmp, or, with /var/tmp on tmpfs,
#   the one line; no file with values is left;
# - a budget hard to read: no descriptor left for its files (ulimit -n 4),
#   a cgroup namespace that shows the group as / and the mount above it;
# - the same input three times in a group that holds it: the input's file
#   cache, which the kernel drops first, active or not, never moves a run
#   to the file;
# - killed mid-sort, the run leaves TMPDIR empty; a count of 2000000000 over
#   three values is refused at once, no file reserved for it.
#
#   memory_group_test.sh GAPFIND GAPFIND_STDIN WORK [SKIP_REASON]
#   memory_group_test.sh --large GAPFIND WORK
#
# --large runs one spilled run of 10^8 values (a 1.1 GB file) in a group of
# 300 MB and says how long it took. Needs root and a memory controller
# (cgroup v2 or v1), else skips with status 77, as it does with a reason. A
# case whose file system (loop devices, btrfs-progs, bindfs, FUSE) or mount
# namespace cannot be had is skipped with the reason; the others still run.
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

# lower_limit BYTES: lowers the group's limit while a run holds memory in
# it. v1 refuses (EBUSY) while it cannot reclaim down to the new limit, so
# it is asked again for a while; its memory+swap limit follows.
lower_limit() {
  if [[ -f $group/memory.max ]]; then
    echo "$1" >"$group/memory.max"
    return
  fi
  for _ in $(seq 50); do
    if echo "$1" >"$group/memory.limit_in_bytes" 2>/dev/null; then
      echo "$1" >"$group/memory.memsw.limit_in_bytes" 2>/dev/null || true
      return
    fi
    sleep 0.1
  done
  return 1
}

# in_group TMPDIR COMMAND...: runs the command in the group with TMPDIR,
# as the same process.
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
# The FUSE daemon of each FUSE mount point, which holds the file system
# beneath it until it has exited, some time after its own unmount.
declare -A daemon_of=()
# Stops what still runs, in the groups and in the background, and waits for
# it to end; then unmounts, last mounted first, waiting after a FUSE mount
# for its daemon, and removes the groups. A mount point or group that
# cannot be removed fails the test, with what still holds it.
cleanup() {
  local status=$? i pid daemons=" ${daemon_of[*]} "
  for i in "${groups[@]}"; do
    while read -r pid; do kill -9 "$pid" 2>/dev/null || true; done <"$i/cgroup.procs"
  done
  for pid in $(jobs -p); do
    [[ $daemons == *" $pid "* ]] || { kill -9 "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  done
  for i in "${groups[@]}"; do
    for _ in $(seq 100); do
      [[ -n $(<"$i/cgroup.procs") ]] || break
      sleep 0.05
    done
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    if umount "${mounts[i]}"; then
      pid=${daemon_of[${mounts[i]}]:-}
      [[ -z $pid ]] || wait "$pid" 2>/dev/null || true
    else
      echo "FAIL: cleanup: ${mounts[i]} stays mounted, held by:" >&2
      fuser -vm "${mounts[i]}" >&2 || true
      status=1
    fi
  done
  for i in "${groups[@]}"; do
    rmdir "$i" || { echo "FAIL: cleanup: group $i stays" >&2; status=1; }
  done
  exit "$status"
}
trap cleanup EXIT

if ((large)); then
  make_group 300000000 || skip "no memory control group could be made"
  write_values 100000000 "$work/values.txt"
  start=$SECONDS status=0
  out=$(in_group "$work/spill" "$gapfind" "$work/values.txt") || status=$?
  echo "10^8 values in a 300 MB group: '$out', status $status, in $((SECONDS - start)) s"
  rm -rf "$work"
  [[ $status == 0 && $out == 3 ]]
  exit
fi

# A case may run in the background: each failure is a line of this file,
# and each case's process and name are a word of cases.
: >"$work/failures"
cases=()
fail() { echo "FAIL: $*" | tee -a "$work/failures"; }
skipped() { echo "skipped: $*"; }

# make_fs BYTES POINT: a btrfs of that size on a loop device, mounted at
# POINT, with a folder spill/ for TMPDIR. --mixed keeps data and metadata
# in the same chunks, so that all of a small file system's room is data.
# A run's output goes elsewhere: its message would not fit once it is full.
make_fs() {
  mkdir -p "$2"
  truncate -s "$1" "$2.img"
  mkfs.btrfs -q --mixed "$2.img" >/dev/null 2>&1 &&
    mount -o loop "$2.img" "$2" || return 1
  mounts+=("$2")
  mkdir "$2/spill"
}

# mount_bindfs SOURCE POINT [OPTION...]: bindfs's view of SOURCE at POINT,
# its daemon kept in the foreground as a job of this script, so that cleanup
# can wait for it to let go of SOURCE.
mount_bindfs() {
  local daemon
  bindfs -f "${@:3}" "$1" "$2" 2>/dev/null &
  daemon=$!
  until mountpoint -q "$2"; do
    kill -0 "$daemon" 2>/dev/null || { wait "$daemon" || true; return 1; }
    sleep 0.01
  done
  mounts+=("$2")
  daemon_of[$2]=$daemon
}

# fill POINT [LEAVE]: a file fill in the file system at POINT that leaves
# it LEAVE bytes free, or none.
fill() {
  local free
  free=$(df -B1 --output=avail "$1" | tail -1)
  if ((${2:-0} == 0)); then
    dd if=/dev/zero of="$1/fill" bs=1M 2>/dev/null || true
  else
    fallocate -l $((free - $2)) "$1/fill"
  fi
}

# run PROGRAM SOURCE FILE TMPDIR DIR [WRAPPER...]: runs the program in the
# group on the file's values, read from the file or through a FIFO made in
# DIR, through the wrapper command if one is given, and sets name (the file
# as the program sees it), status, out and err, which goes to DIR/err too.
run() {
  local program=$1 source=$2 file=$3 tmp=$4 dir=$5 writer=""
  shift 5
  name=$file
  if [[ $source == pipe ]]; then
    name=$dir/values.fifo
    rm -f "$name"
    mkfifo "$name"
    # Opened under the timeout too: a run that fails before it opens the
    # FIFO leaves no reader.
    timeout 120 sh -c 'exec cat "$0" >"$1"' "$file" "$name" &
    writer=$!
  fi
  status=0
  if [[ $program == gapfind ]]; then
    out=$(in_group "$tmp" "$@" "$gapfind" "$name" 2>"$dir/err") || status=$?
  else
    out=$(echo "$name" | in_group "$tmp" "$@" "$gapfind_stdin" 2>"$dir/err") || status=$?
  fi
  [[ -z $writer ]] || wait "$writer" || true
  err=$(cat "$dir/err")
}

# start DIR TMPDIR [WRAPPER...]: starts gapfind on the values in the
# background in the group, its output in DIR; pid is its process, started
# as a command, not through a function, so that $! is the program's own.
start() {
  local dir=$1 tmp=$2
  shift 2
  env TMPDIR="$tmp" sh -c 'echo $$ >"$0/cgroup.procs" && exec "$@"' "$group" \
    "$@" "$gapfind" "$work/values.txt" >"$dir/out" 2>"$dir/err" &
  pid=$!
}

# finish DIR: waits for the run start began and sets status, out and err.
finish() {
  status=0
  wait "$pid" || status=$?
  out=$(cat "$1/out") err=$(cat "$1/err")
}

# sorting [PART]: waits until the run has read PART (a fraction, 1 unless
# given) of the values' file, or has ended; true while it runs.
sorting() {
  local size read_bytes=0
  size=$(stat -c %s "$work/values.txt")
  size=$(awk -v s="$size" -v p="${1:-1}" 'BEGIN { printf "%d", s * p }')
  while kill -0 "$pid" 2>/dev/null && ((read_bytes < size)); do
    read_bytes=$(awk '$1 == "rchar:" { print $2 }' "/proc/$pid/io" 2>/dev/null || echo 0)
    sleep 0.01
  done
  kill -0 "$pid" 2>/dev/null
}

# holding BYTES TMPDIR: waits until the run's temporary file in TMPDIR
# holds BYTES, or the run has ended; true while it runs.
holding() {
  local fd size=0
  while kill -0 "$pid" 2>/dev/null && ((size < $1)); do
    for fd in "/proc/$pid/fd"/*; do
      if [[ $(readlink "$fd" 2>/dev/null) == "$2"/* ]]; then
        size=$(stat -L -c %s "$fd" 2>/dev/null || echo 0)
      fi
    done
    sleep 0.01
  done
  kill -0 "$pid" 2>/dev/null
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

# empty LABEL FOLDER: fails unless the folder is empty.
empty() {
  [[ -z $(ls -A "$2") ]] || fail "$1: left $(ls -A "$2")"
}

quoted() { sed 's/[][\.*^$(){}?+|/]/\\&/g' <<<"$1"; }

# The one line of a run whose values neither memory nor a temporary file
# would hold, for a program and the system's reason.
spill_line() { echo "^$1: .*temporary file.*: $2\$"; }

make_group 40000000 || skip "no memory control group could be made"
first_group=$group
write_values 10000000 "$work/values.txt"
printf '2000000000 1 2 3\n' >"$work/huge_count.txt"
have_fs=1
make_fs 128000000 "$work/full" && fill "$work/full" || have_fs=0

# Each spilled run of 10^7 values takes seconds to a minute, most of it the
# kernel's reclaim: each case of them runs in a group of its own, all at
# once, while the quick cases run in the first group.

# Both programs, file and pipe, TMPDIR on the disk.
combinations=()
for program in gapfind gapfind_stdin; do
  for source in file pipe; do
    combinations+=("$program $source")
    dir=$work/$program-$source
    mkdir -p "$dir/spill"
    make_group 40000000 || skip "no second memory control group could be made"
    (
      run "$program" "$source" "$work/values.txt" "$dir/spill" "$dir"
      expect "$program, $source: 10^7 values in 40 MB" 0 3 ""
      empty "$program, $source" "$dir/spill"
    ) &
    cases+=("$! $program, $source")
  done
done

# On btrfs a block written over is written elsewhere first: with a little
# more room than the values and their scratch take, the sort's rewrites run
# out, unless the blocks of the merges' halves, given back as each merge
# reads them (holes punched), are free again in time, which depends on when
# btrfs commits. The answer or the one line, never a wrong number.
case_btrfs_short() {
  local dir=$work/btrfs-short label="btrfs with 84 MB free for the 80 MB spill"
  run gapfind file "$work/values.txt" "$dir/fs/spill" "$dir"
  if [[ $status == 0 ]]; then
    expect "$label" 0 3 ""
  else
    expect "$label" 2 "" "$(spill_line gapfind 'No space left on device')"
  fi
  empty "btrfs short of room" "$dir/fs/spill"
}

# A writer fills the file system while the run sorts.
case_btrfs_filled() {
  local dir=$work/btrfs-filled
  start "$dir" "$dir/fs/spill"
  sorting && fill "$dir/fs"
  finish "$dir"
  expect "btrfs filled mid-sort" 2 "" "$(spill_line gapfind 'No space left on device')"
  empty "btrfs filled mid-sort" "$dir/fs/spill"
}

# A file system without fallocate (bindfs over btrfs), filled once the run
# has read half its file, or once the temporary file has all its 80 MB and
# the sort writes over it: the answer, or the one line, never a wrong
# number or a signal.
case_no_fallocate() { # half | room, a trial's number
  local dir=$work/bindfs-$1-$2 label="bindfs filled once the file has its 80 MB, trial $2"
  [[ $1 != half ]] || label="bindfs filled half-way through the read, trial $2"
  start "$dir" "$dir/fuse/spill"
  if [[ $1 == half ]]; then
    sorting 0.5 && fill "$dir/fs"
  else
    holding 80000000 "$dir/fuse/spill" && fill "$dir/fs"
  fi
  finish "$dir"
  if [[ $status == 0 ]]; then
    expect "$label" 0 3 ""
  else
    expect "$label" 2 "" "$(spill_line gapfind 'No space left on device')"
  fi
  empty "$label" "$dir/fs/spill"
}

# A file size limit whose signal the parent does not ignore.
case_file_size_limit() {
  local dir=$work/ulimit-f
  mkdir -p "$dir/spill"
  run gapfind file "$work/values.txt" "$dir/spill" "$dir" \
    env --default-signal=XFSZ bash -c 'ulimit -f 10000 && exec "$@"' -
  expect "ulimit -f 10000" 2 "" "$(spill_line gapfind 'File too large')"
  empty "ulimit -f" "$dir/spill"
}

# An address space limit: the spill's address space is its buffers'.
case_address_space_limit() {
  local dir=$work/ulimit-v
  mkdir -p "$dir/spill"
  run gapfind file "$work/values.txt" "$dir/spill" "$dir" \
    bash -c 'ulimit -v 120000 && exec "$@"' -
  expect "ulimit -v 120000" 0 3 ""
}

# TMPDIR on tmpfs, whose pages the group could not give back: the file goes
# to /var/tmp, here a disk-backed folder mounted there in a mount
# namespace of the run's own.
case_tmpfs_disk_var_tmp() {
  local dir=$work/var-tmp seen=0
  start "$dir" "$dir/tmpfs" unshare -m sh -c \
    'mount --bind "$0" /var/tmp && exec "$@"' "$dir/disk"
  while kill -0 "$pid" 2>/dev/null; do
    if find "/proc/$pid/fd" -lname '/var/tmp/*' 2>/dev/null | grep -q .; then
      seen=1
    fi
    sleep 0.05
  done
  finish "$dir"
  expect "TMPDIR on tmpfs, /var/tmp on disk" 0 3 ""
  ((seen)) || fail "TMPDIR on tmpfs, /var/tmp on disk: no spill file seen in /var/tmp"
  empty "TMPDIR on tmpfs" "$dir/tmpfs"
  empty "/var/tmp on disk" "$dir/disk"
}

# together COUNT: COUNT runs at once in a group of 150 MB, which holds one
# run's 80 MB in memory: none killed, each reads what the group has left
# before each reservation.
together() {
  local dir=$work/together-$1 i pids=()
  mkdir -p "$dir/spill"
  make_group 150000000 || skip "no further memory control group could be made"
  for i in $(seq "$1"); do
    in_group "$dir/spill" "$gapfind" "$work/values.txt" >"$dir/out$i" 2>"$dir/err$i" &
    pids+=($!)
  done
  for i in $(seq "$1"); do
    status=0
    wait "${pids[i - 1]}" || status=$?
    out=$(cat "$dir/out$i") err=$(cat "$dir/err$i")
    expect "$1 runs together in 150 MB, run $i" 0 3 ""
  done
  empty "$1 runs together" "$dir/spill"
}

# The limit lowered from 60 MB to 16 MB while a spilled run sorts: it goes
# on with its own buffers. The deadline only catches a run that thrashes.
case_limit_lowered() {
  local dir=$work/lowered deadline
  mkdir -p "$dir/spill"
  start "$dir" "$dir/spill"
  if sorting; then
    lower_limit 16000000 || fail "limit lowered: the group kept its 60 MB"
  fi
  deadline=$((SECONDS + 300))
  while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.2; done
  kill -9 "$pid" 2>/dev/null && fail "limit lowered: no answer within 300 s"
  finish "$dir"
  expect "limit lowered from 60 MB to 16 MB mid-sort" 0 3 ""
  empty "limit lowered" "$dir/spill"
}

# make_thin_volume POINT: ext2 on a loop device over a 2 GB sparse file on
# a 30 MB tmpfs, mounted at POINT, with a folder spill/: the page cache
# takes every write, and write-back fails once the tmpfs is full. The
# tmpfs is detached at once and goes with the loop device, which the
# unmount of POINT releases.
make_thin_volume() {
  mkdir -p "$1.back" "$1"
  mount -t tmpfs -o size=30m gapfind-test-thin "$1.back" || return 1
  if truncate -s 2G "$1.back/image" &&
    mkfs.ext2 -q -F "$1.back/image" >/dev/null 2>&1 &&
    mount -o loop "$1.back/image" "$1"; then
    mounts+=("$1")
  fi
  umount -l "$1.back"
  mountpoint -q "$1" && mkdir "$1/spill"
}

# A write the thin volume took fails at write-back: the run says so, and
# prints no number read from blocks the kernel dropped.
case_thin_volume() { # PROGRAM SOURCE
  local dir=$work/thin-$1-$2
  run "$1" "$2" "$work/values.txt" "$dir/fs/spill" "$dir"
  expect "$1, $2: TMPDIR on a thin volume out of room" 2 "" \
    "$(spill_line "$1" '(Input/output error|No space left on device)')"
  empty "$1, $2: thin volume" "$dir/fs/spill"
}

# TMPDIR on an overlay whose upper layer, where new files go, is tmpfs:
# the file goes to /var/tmp, on disk in a mount namespace of the run's own.
case_overlay_tmpfs() {
  local dir=$work/overlay
  run gapfind file "$work/values.txt" "$dir/merged" "$dir" unshare -m sh -c \
    'mount --bind "$0" /var/tmp && exec "$@"' "$dir/disk"
  expect "TMPDIR on overlayfs over tmpfs, /var/tmp on disk" 0 3 ""
  empty "overlayfs over tmpfs: its upper layer" "$dir/tmpfs/upper"
  empty "overlayfs over tmpfs: /var/tmp on disk" "$dir/disk"
}

# TMPDIR on bindfs that denies deletes (and has no O_TMPFILE): the file
# that keeps its name is not used; /var/tmp, mounted in a mount namespace
# of the run's own, on disk (the answer) or on tmpfs (the one line). Only
# empty files may stay in TMPDIR.
case_undeletable() { # disk | tmpfs
  local dir=$work/undeletable-$1 left
  mkdir -p "$dir/var-tmp"
  if [[ $1 == disk ]]; then
    run gapfind file "$work/values.txt" "$dir/fuse" "$dir" unshare -m sh -c \
      'mount --bind "$0" /var/tmp && exec "$@"' "$dir/var-tmp"
    expect "TMPDIR denies deletes, /var/tmp on disk" 0 3 ""
  else
    run gapfind file "$work/values.txt" "$dir/fuse" "$dir" unshare -m sh -c \
      'mount -t tmpfs gapfind-test-tmpfs /var/tmp && exec "$@"' -
    expect "TMPDIR denies deletes, /var/tmp on tmpfs" 2 "" \
      "$(spill_line gapfind 'Operation not permitted')"
  fi
  left=$(find "$dir/disk" -type f -size +0 | head -1)
  [[ -z $left ]] || fail "TMPDIR denies deletes, /var/tmp on $1: left $left"
  empty "TMPDIR denies deletes: /var/tmp on $1" "$dir/var-tmp"
}

# A limit the run must find where its files are hard to read: the one
# line, or the answer from the spill, never a run killed unbounded.
case_budget_hidden() { # LABEL STATUS OUT ERR_PATTERN WRAPPER...
  local dir=$work/budget-${1// /-}
  mkdir -p "$dir/spill"
  run gapfind file "$work/values.txt" "$dir/spill" "$dir" "${@:5}"
  expect "$1" "$2" "$3" "$4"
  empty "$1" "$dir/spill"
}

# The limit lowered from 150 MB, which holds the run, to 60 MB, which does
# not, once it has read a fifth of its file: the run sees it before it
# touches more memory, and spills. 60 MB leaves it room beyond a step of
# memory even where the lowering comes late, at half the read.
case_lowered_while_reading() {
  local dir=$work/lowered-reading
  mkdir -p "$dir/spill"
  start "$dir" "$dir/spill"
  if sorting 0.2; then
    lower_limit 60000000 || fail "limit lowered while reading: the group kept its 150 MB"
  fi
  finish "$dir"
  expect "limit lowered from 150 MB to 60 MB while reading" 0 3 ""
  empty "limit lowered while reading" "$dir/spill"
}

# in_own_group BYTES COMMAND...: runs the command in the background with
# a group of its own for its runs.
in_own_group() {
  make_group "$1" || skip "no further memory control group could be made"
  shift
  "$@" &
  cases+=("$! $*")
}

# The cases' file systems are made here, so that cleanup unmounts them.
if ((have_fs)) && make_fs 256000000 "$work/btrfs-short/fs"; then
  fill "$work/btrfs-short/fs" 84000000 || fail "btrfs short of room: not filled"
  in_own_group 40000000 case_btrfs_short
  make_fs 256000000 "$work/btrfs-filled/fs" && in_own_group 40000000 case_btrfs_filled
else
  skipped "btrfs cases: no loop-mounted btrfs (btrfs-progs, loop devices)"
fi
for trial in "half 1" "room 1" "room 2"; do
  read -r when number <<<"$trial"
  dir=$work/bindfs-$when-$number
  if ! command -v bindfs >/dev/null; then
    skipped "no fallocate: bindfs is not installed"
  elif ((have_fs)) && make_fs 256000000 "$dir/fs" && mkdir "$dir/fuse" &&
    mount_bindfs "$dir/fs" "$dir/fuse"; then
    in_own_group 40000000 case_no_fallocate "$when" "$number"
  else
    skipped "no fallocate, trial $when $number: no bindfs over btrfs"
  fi
done
for combination in "gapfind file" "gapfind_stdin pipe"; do
  read -r program source <<<"$combination"
  if make_thin_volume "$work/thin-$program-$source/fs"; then
    in_own_group 40000000 case_thin_volume "$program" "$source"
  else
    skipped "$program, $source: no thin volume (tmpfs, loop devices, mkfs.ext2)"
  fi
done
# Descriptors the test inherited are closed first: the input takes the
# last of the four.
in_own_group 40000000 case_budget_hidden "ulimit -n 4" 2 "" \
  "$(spill_line gapfind 'Too many open files')" bash -c \
  'for fd in /proc/$$/fd/*; do
     fd=${fd##*/}
     ((fd <= 2)) || eval "exec $fd>&-"
   done
   ulimit -n 4 && exec "$@"' -
if unshare -C true 2>/dev/null; then
  in_own_group 40000000 case_budget_hidden "cgroup namespace" 0 3 "" unshare -C
else
  skipped "cgroup namespace: unshare -C is refused"
fi
dir=$work/overlay
mkdir -p "$dir/lower" "$dir/tmpfs" "$dir/merged" "$dir/disk"
if [[ $(stat -f -c %T "$dir/disk") == tmpfs ]] || ! unshare -m true 2>/dev/null; then
  skipped "overlayfs over tmpfs: no disk for /var/tmp, or no mount namespace"
elif mount -t tmpfs gapfind-test-tmpfs "$dir/tmpfs" && mounts+=("$dir/tmpfs") &&
  mkdir "$dir/tmpfs/upper" "$dir/tmpfs/work" &&
  mount -t overlay gapfind-test-overlay -o \
    "lowerdir=$dir/lower,upperdir=$dir/tmpfs/upper,workdir=$dir/tmpfs/work" \
    "$dir/merged"; then
  mounts+=("$dir/merged")
  in_own_group 40000000 case_overlay_tmpfs
else
  skipped "overlayfs over tmpfs: no overlay mount"
fi
for where in disk tmpfs; do
  dir=$work/undeletable-$where
  mkdir -p "$dir/disk" "$dir/fuse"
  if ! command -v bindfs >/dev/null || ! unshare -m true 2>/dev/null; then
    skipped "TMPDIR denies deletes: no bindfs or mount namespace"
  elif [[ $where == disk && $(stat -f -c %T "$dir/disk") == tmpfs ]]; then
    skipped "TMPDIR denies deletes: the test's own folder is on tmpfs"
  elif mount_bindfs "$dir/disk" "$dir/fuse" --delete-deny --rename-deny; then
    in_own_group 40000000 case_undeletable "$where"
  else
    skipped "TMPDIR denies deletes: bindfs --delete-deny could not mount"
  fi
done
in_own_group 40000000 case_file_size_limit
in_own_group 40000000 case_address_space_limit
dir=$work/var-tmp
mkdir -p "$dir/tmpfs" "$dir/disk"
if [[ $(stat -f -c %T "$dir/disk") == tmpfs ]]; then
  skipped "TMPDIR on tmpfs: the test's own folder is on tmpfs, no disk for /var/tmp"
elif mount -t tmpfs gapfind-test-tmpfs "$dir/tmpfs" && mounts+=("$dir/tmpfs") &&
  unshare -m true 2>/dev/null; then
  in_own_group 40000000 case_tmpfs_disk_var_tmp
else
  skipped "TMPDIR on tmpfs: no tmpfs or mount namespace"
fi
in_own_group 60000000 case_limit_lowered
in_own_group 150000000 case_lowered_while_reading

group=$first_group
if ((have_fs)); then
  for combination in "${combinations[@]}"; do
    read -r program source <<<"$combination"
    label="$program, $source"
    run "$program" "$source" "$work/values.txt" "$work/full/spill" "$work"
    expect "$label: TMPDIR on a full file system" 2 "" \
      "$(spill_line "$program" 'No space left on device')"
    empty "$label: TMPDIR on a full file system" "$work/full/spill"
    run "$program" "$source" "$work/huge_count.txt" "$work/full/spill" "$work"
    expect "$label: huge count" 2 "" \
      "^$program: $(quoted "$name"): expected 2000000000 values, found 3\$"
  done
fi

# TMPDIR and /var/tmp both on tmpfs: no disk-backed folder.
mkdir "$work/tmpfs"
if mount -t tmpfs gapfind-test-tmpfs "$work/tmpfs" && mounts+=("$work/tmpfs") &&
  unshare -m true 2>/dev/null; then
  for combination in "${combinations[@]}"; do
    read -r program source <<<"$combination"
    run "$program" "$source" "$work/values.txt" "$work/tmpfs" "$work" unshare -m sh -c \
      'mount -t tmpfs gapfind-test-tmpfs /var/tmp && exec "$@"' -
    expect "$program, $source: TMPDIR and /var/tmp on tmpfs" 2 "" \
      "$(spill_line "$program" '.*held in memory.*')"
    empty "$program, $source: TMPDIR and /var/tmp on tmpfs" "$work/tmpfs"
  done
else
  skipped "TMPDIR and /var/tmp on tmpfs: no tmpfs or mount namespace"
fi

# Killed once it has read the whole file, so while it sorts: its spill file
# is there, nameless, and goes with it.
start "$work" "$work/spill"
sorting || true
spilled=$({ find "/proc/$pid/fd" -lname "$work/spill/*" 2>/dev/null || true; } | wc -l)
if ! kill -9 "$pid" 2>/dev/null; then
  fail "kill: the run ended before it could be killed mid-sort"
fi
{ wait "$pid"; } 2>/dev/null || true
((spilled > 0)) || fail "kill: no spill file open in TMPDIR mid-sort"
empty "kill" "$work/spill"

# The same 2*10^7 values three times in a group of 300 MB that holds them
# and their scratch in memory, their file (187 MB) read twice in the group
# before, so that its cache is charged to the group and all on the active
# list: each run holds them in memory, as TMPDIR on the full file system
# shows.
if ((have_fs)); then
  make_group 300000000 || skip "no further memory control group could be made"
  write_values 20000000 "$work/values2.txt"
  sync "$work/values2.txt"
  dd if="$work/values2.txt" iflag=nocache count=0 status=none
  in_group "$work" sh -c 'cat "$1" >/dev/null && cat "$1" >/dev/null' - "$work/values2.txt"
  for i in 1 2 3; do
    run gapfind file "$work/values2.txt" "$work/full/spill" "$work"
    expect "2*10^7 values in 300 MB, run $i" 0 3 ""
  done
  rm "$work/values2.txt"
fi
# A case that stopped at a failing command says nothing of its own.
for entry in "${cases[@]}"; do
  wait "${entry%% *}" || fail "${entry#* }: stopped with status $?"
done

# A handful of trials of many runs at once: 20 each, by hand, for the notes.
for _ in 1 2; do
  together 4
  together 8
done

[[ -s $work/failures ]] && exit 1
echo "all cases passed in groups such as $first_group"
