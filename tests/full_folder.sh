#!/usr/bin/env bash
# Runs a command with a full file system at hand, for the spill's refusal:
#
#   full_folder.sh DIR DRIVE COMMAND...
#
# mounts a 1 MiB ext2 image at DIR, fills it, runs COMMAND with
# GAPFIND_TEST_FULL_FOLDER set to DRIVE followed by DIR (DRIVE: "Z:" where
# COMMAND runs under Wine, which names the root so, else ""), and unmounts
# it. Needs root and a loop device, else skips with status 77.
set -euo pipefail
dir=$1 drive=$2
shift 2
((EUID == 0)) || { echo "skipped: not root, no file system can be mounted"; exit 77; }
mkdir -p "$dir"
cleanup() {
  umount "$dir" 2>/dev/null || true
  rm -rf "$dir" "$dir.img"
}
trap cleanup EXIT
truncate -s 1m "$dir.img"
mkfs.ext2 -q -F "$dir.img"
mount -o loop "$dir.img" "$dir" 2>/dev/null ||
  { echo "skipped: no loop device to mount a file system on"; exit 77; }
dd if=/dev/zero of="$dir/fill" bs=4k 2>/dev/null || true
GAPFIND_TEST_FULL_FOLDER=$drive$dir "$@"
