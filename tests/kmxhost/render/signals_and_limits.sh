#!/bin/bash
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# signals_and_limits.sh WINE_RUN KMXHOST WORK_DIR: kmxhost render as the Unix side sees it,
# through wine-run as a person runs it:
# - Ctrl-C: SIGINT to the render's whole process group, as a terminal sends it. The render
#   stops with exit code 130, ends its progress line, says how many frames it wrote, and
#   those frames are whole on standard output. The feeder ignores SIGINT, so that the render
#   ends by the interruption, not by the end of its input.
# - A write that fails midway (a file-size limit, as a full disk does): the render names the
#   frame and the system's reason, and leaves no half-written PNG behind.
set -u
wine_run=$1 kmxhost=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# Wine's report of an exception no one handled: an exit code alone could hide a crash.
crashed() { "$(dirname "$0")/../../../scripts/wine-crash-lines.sh" "$1"; }

# --- Ctrl-C ---------------------------------------------------------------------------------
frame_bytes=$((16 * 8 * 3))
set -m  # the pipeline gets a process group of its own, as a shell's foreground job does
( trap '' INT; while head -c $frame_bytes /dev/zero; do sleep 0.05; done ) |
  "$wine_run" "$kmxhost" render --raw 16x8 --progress --key 0:h:4 >"$work/out.raw" 2>"$work/err.txt" &
render=$!
set +m
group=$(ps -o pgid= -p $render | tr -d ' ')
# Interrupted once the progress line shows frames done.
for _ in $(seq 300); do
  grep -q ' frames ' "$work/err.txt" 2>/dev/null && break
  sleep 0.1
done
kill -INT -- -"$group"
wait $render
status=$?
err=$(tr -d '\r' <"$work/err.txt")
last=$(printf '%s\n' "$err" | tail -n 1)
before=$(printf '%s\n' "$err" | tail -n 2 | head -n 1)
[ $status -eq 130 ] || fail "an interrupted render exited with $status, not 130: $err"
crashed "$work/err.txt" && fail "an interrupted render crashed"
frames=$(printf '%s\n' "$last" | sed -n 's/^kmxhost: interrupted: \([0-9]*\) frames\{0,1\} written whole$/\1/p')
if [ -z "$frames" ]; then
  fail "the last line is not the count of frames written: \"$last\""
else
  written=$(stat -c %s "$work/out.raw")
  [ "$written" -eq $((frames * frame_bytes)) ] ||
    fail "$frames frames said, $written bytes written ($frame_bytes a frame)"
  [ "$frames" -ge 1 ] || fail "no frame written before the interruption"
  # The progress line comes to its end before the message, not under it.
  case $before in
    *"$frames frames"*) ;;
    *) fail "the progress line before the message does not end at $frames frames: \"$before\"" ;;
  esac
fi
[ $failed -eq 0 ] && echo "ok: Ctrl-C stops the render with 130 after $frames whole frames"

# --- A write that fails midway --------------------------------------------------------------
# Random pixels: the frame's PNG is some 48 kB, over the 16 kB limit.
head -c $((128 * 128 * 3)) /dev/urandom |
  ffmpeg -nostdin -loglevel error -f rawvideo -pix_fmt rgb24 -s 128x128 -i - "$work/noise.png" ||
  fail "ffmpeg did not make the picture"
out="$work/limited"
( trap '' XFSZ; ulimit -f 16; exec "$wine_run" "$kmxhost" render "$work/noise.png" --frames 2 --key 0:h:4 --out "$out" ) \
  >"$work/limited.out" 2>"$work/limited.err"
status=$?
err=$(tr -d '\r' <"$work/limited.err")
[ $status -eq 1 ] || fail "a failed write exited with $status, not 1: $err"
crashed "$work/limited.err" && fail "a failed write crashed"
case $err in
  "kmxhost: cannot write $out/frame-0000.png: "?*) ;;
  *) fail "a failed write does not give the frame and a reason: \"$err\"" ;;
esac
[ -e "$out/frame-0000.png" ] && fail "the half-written frame-0000.png was left ($(stat -c %s "$out/frame-0000.png") bytes)"
[ -e "$out/frame-0001.png" ] && fail "frame-0001.png was written after the failure"
[ $failed -eq 0 ] && echo "ok: a failed write names its reason and leaves no partial frame"
exit $failed
