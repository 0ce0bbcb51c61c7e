#!/bin/bash
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# full_disk.sh WINE_RUN KMXHOST WORK_DIR: kmxhost render on a disk that fills up, a small tmpfs
# mounted for the run (so root only; exit 77, a skip, where it cannot be mounted):
# - a PNG so small that a buffered writer would only write it at close, on a full disk;
# - a PNG of which the disk takes a part;
# - raw frames to standard output on a full disk.
# Each must fail with "No space left on device" and leave no frame, whole-looking or partial.
set -u
wine_run=$1 kmxhost=$2 work=$3
disk="$work/disk"
mountpoint -q "$disk" 2>/dev/null && umount "$disk"
rm -rf "$work"
mkdir -p "$disk"
command -v ffmpeg >/dev/null || { echo "FAIL: ffmpeg is missing (scripts/setup.sh installs it)"; exit 1; }
if ! mount_error=$(mount -t tmpfs -o size=64k,mode=0755 kmxhost-full-disk "$disk" 2>&1); then
  echo "SKIP: a small tmpfs cannot be mounted here (root is needed): $mount_error"
  exit 77
fi
trap 'umount "$disk"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=8x8 -frames:v 1 "$work/small.png" ||
  fail "ffmpeg did not make the small picture"
head -c $((128 * 128 * 3)) /dev/urandom |
  ffmpeg -nostdin -loglevel error -f rawvideo -pix_fmt rgb24 -s 128x128 -i - "$work/noise.png" ||
  fail "ffmpeg did not make the noise picture"
head -c $((16 * 8 * 3 * 4)) /dev/urandom >"$work/frames.raw"

# fill_to FREE_KB: the disk's free space down to FREE_KB (0: full).
fill_to() {
  rm -rf "${disk:?}"/*
  head -c $(((64 - $1) * 1024)) /dev/zero >"$disk/fill" 2>/dev/null
  [ "$(df --output=avail -k "$disk" | tail -n 1 | tr -d ' ')" -eq "$1" ] ||
    fail "the disk has $(df --output=avail -k "$disk" | tail -n 1) kB free, not $1"
}

# run_case NAME FREE_KB EXPECTED_LINE COMMAND...: kmxhost's exit code 1 and its one line.
run_case() {
  local name=$1 free=$2 expected=$3
  shift 3
  fill_to "$free"
  "$@" 2>"$work/$name.err"
  local status=$? err
  err=$(tr -d '\r' <"$work/$name.err")
  [ $status -eq 1 ] || fail "$name: exited with $status, not 1: $err"
  [ "$err" = "$expected" ] || fail "$name: said \"$err\", not \"$expected\""
  if [ -d "$disk/out" ]; then
    left=$(ls -A "$disk/out")
    [ -z "$left" ] || fail "$name: left $(printf "%s" "$left" | tr "\n" " ")"
  fi
}

render() { "$wine_run" "$kmxhost" render "$@" --key 0:h:4; }
raw_to_disk() { "$wine_run" "$kmxhost" render --raw 16x8 --key 0:h:4 <"$work/frames.raw" >"$disk/out.raw"; }
run_case small-png 0 "kmxhost: cannot write $disk/out/frame-0000.png: No space left on device" \
  render "$work/small.png" --frames 2 --out "$disk/out"
run_case part-of-a-png 16 "kmxhost: cannot write $disk/out/frame-0000.png: No space left on device" \
  render "$work/noise.png" --frames 2 --out "$disk/out"
run_case raw-frames 0 "kmxhost: cannot write to standard output: No space left on device" \
  raw_to_disk

[ $failed -eq 0 ] && echo "ok: a full disk is named as such, and leaves no frame"
exit $failed
