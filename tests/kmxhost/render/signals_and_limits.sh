#!/bin/bash

# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# signals_and_limits.sh WINE_RUN KMXHOST WORK_DIR: kmxhost render as the Unix side sees it,
# through wine-run as a person runs it:
# - Ctrl-C: SIGINT to the render's whole process group, as a terminal sends it, on raw frames
#   from a feeder, on one picture over many frames, and on a whole ffmpeg pipeline. The render
#   stops with exit code 130, ends its progress line, says how many frames it wrote, and those
#   frames are whole. The raw feeder ignores SIGINT, so that the render ends by the
#   interruption, not by the end of its input; another sends half a frame at SIGINT and ends,
#   which is still an interruption, not a stream cut short.
# - Writes that fail: a file-size limit (the write refused, or the process killed by SIGXFSZ),
#   a reader that closes the pipe, a closed standard output. Each names the system's reason,
#   and no cut frame is left under a frame's name.
set -u
wine_run=$1 kmxhost=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
failed=0
fail() { echo "FAIL: $*"; failed=1; }
# Wine's report of an exception no one handled: an exit code alone could hide a crash.
crashed() { "$(dirname "$0")/../../../scripts/wine-crash-lines.sh" "$1"; }
for program in ffmpeg; do
  command -v $program >/dev/null || { echo "FAIL: $program is missing (scripts/setup.sh installs it)"; exit 1; }
done

# The last line of a console program's stderr, and the one before it.
last_line() { tr -d '\r' <"$1" | tail -n 1; }
line_before() { tr -d '\r' <"$1" | tail -n 2 | head -n 1; }

# Random pixels: a PNG of some 48 kB, over the 16 kB limit below.
head -c $((128 * 128 * 3)) /dev/urandom |
  ffmpeg -nostdin -loglevel error -f rawvideo -pix_fmt rgb24 -s 128x128 -i - "$work/noise.png" ||
  fail "ffmpeg did not make the noise picture"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=8x8 -frames:v 1 "$work/small.png" ||
  fail "ffmpeg did not make the small picture"

# --- Ctrl-C ---------------------------------------------------------------------------------
frame_bytes=$((16 * 8 * 3))
pipe_bytes=$((320 * 240 * 3))

# start_case NAME: the case's pipeline in the background, in a process group of its own as a
# shell's foreground job is; kmxhost's stderr in $work/NAME.err, its exit code in
# $work/NAME.status.
start_case() {
  local name=$1 err="$work/$1.err" status="$work/$1.status"
  set -m
  case $name in
    raw)
      ( trap '' INT; while head -c $frame_bytes /dev/zero; do sleep 0.05; done ) |
        { "$wine_run" "$kmxhost" render --raw 16x8 --progress --key 0:h:4 >"$work/raw.out" 2>"$err"
          echo $? >"$status"; } &
      ;;
    cut)
      # A feeder that, at Ctrl-C, sends half a frame and ends, as an ffmpeg cut off mid-frame
      # does. Wine sets kmxhost's interruption on a thread of its own, which shows nothing
      # outside, so the end waits 5 s for it: ample on a loaded machine, where 1 s was enough
      # in every run seen on a quiet one.
      ( trap 'head -c $((frame_bytes / 2)) /dev/zero; sleep 5; exit 0' INT
        while head -c $frame_bytes /dev/zero; do sleep 0.05; done ) |
        { "$wine_run" "$kmxhost" render --raw 16x8 --progress --key 0:h:4 >"$work/cut.out" 2>"$err"
          echo $? >"$status"; } &
      ;;
    picture)
      { "$wine_run" "$kmxhost" render "$work/small.png" --frames 100000 --progress --key 0:h:4 \
          --out "$work/picture" 2>"$err"; echo $? >"$status"; } &
      ;;
    pipeline)
      ffmpeg -nostdin -loglevel error -re -f lavfi -i testsrc2=s=320x240:r=25 -f rawvideo -pix_fmt bgr24 - |
        { "$wine_run" "$kmxhost" render --raw 320x240 --progress --key 0:h:10 2>"$err"; echo $? >"$status"; } |
        ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt bgr24 -s 320x240 -r 25 -i - \
          -f rawvideo "$work/pipeline.out" &
      ;;
  esac
  job=$!
  set +m
}

for name in raw cut picture pipeline; do
  err="$work/$name.err"
  start_case $name
  # The process group from /proc (state, parent and group follow the command's name).
  group=$(sed 's/.*) //' /proc/$job/stat | cut -d ' ' -f 3)
  # Interrupted once the progress line shows frames done.
  for _ in $(seq 600); do
    grep -q ' frames ' "$err" 2>/dev/null && break
    sleep 0.1
  done
  kill -INT -- -"$group"
  # Stopping takes one frame; a render that goes on has not seen the interruption.
  for _ in $(seq 600); do
    kill -0 $job 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 $job 2>/dev/null; then
    kill -KILL -- -"$group"
    wait $job
    fail "$name: the render did not stop within 60 s of Ctrl-C: $(tr '\r' '\n' <"$err" | grep . | tail -n 1)"
    continue
  fi
  wait $job
  status=$(cat "$work/$name.status" 2>/dev/null)
  last=$(last_line "$err")
  [ "$status" = 130 ] || fail "$name: an interrupted render exited with ${status:-nothing}, not 130: $last"
  crashed "$err" && fail "$name: an interrupted render crashed"
  frames=$(printf '%s\n' "$last" | sed -n 's/^kmxhost: interrupted: \([0-9]*\) frames\{0,1\} written whole$/\1/p')
  if [ -z "$frames" ]; then
    fail "$name: the last line is not the count of frames written: \"$last\""
    continue
  fi
  [ "$frames" -ge 1 ] || fail "$name: no frame written before the interruption"
  case $name in
    raw | cut)
      written=$(stat -c %s "$work/$name.out")
      [ "$written" -eq $((frames * frame_bytes)) ] ||
        fail "$name: $frames frames said, $written bytes written ($frame_bytes a frame)"
      ;;
    picture)
      pngs=$(find "$work/picture" -name 'frame-*.png' | wc -l)
      last_frame=$(printf 'frame-%04d.png' $((frames - 1)))
      [ "$pngs" -eq "$frames" ] && [ -s "$work/picture/$last_frame" ] ||
        fail "picture: $frames frames said, $pngs frame-NNNN.png written (the last, $last_frame, $( [ -s "$work/picture/$last_frame" ] && echo there || echo missing))"
      [ -z "$(find "$work/picture" -name '*.partial')" ] || fail "picture: a partial frame was left: $(ls "$work/picture" | grep partial)"
      ;;
    pipeline)
      # The next ffmpeg may end before taking every frame; it never gets a cut one.
      written=$(stat -c %s "$work/pipeline.out" 2>/dev/null || echo 0)
      [ $((written % pipe_bytes)) -eq 0 ] && [ "$written" -le $((frames * pipe_bytes)) ] ||
        fail "pipeline: $written bytes reached the last ffmpeg, $frames frames of $pipe_bytes said"
      ;;
  esac
  # The progress line comes to its end before the message, not under it.
  if [ $name != pipeline ]; then
    before=$(line_before "$err")
    case $before in
      *"$frames/"*" frame"* | *"$frames frame"*) ;;
      *) fail "$name: the progress line before the message does not end at $frames frames: \"$before\"" ;;
    esac
  fi
  [ $failed -eq 0 ] && echo "ok: Ctrl-C stops the render ($name) with 130 after $frames whole frames"
done

# --- Writes that fail -----------------------------------------------------------------------
# check_write CASE STATUS EXPECTED_STATUS ERR_FILE MESSAGE: the exit code and the one line.
check_write() {
  local case=$1 status=$2 expected=$3 err
  err=$(tr -d '\r' <"$4")
  [ "$status" -eq "$expected" ] || fail "$case: exited with $status, not $expected: $err"
  crashed "$4" && fail "$case: crashed"
  [ "$err" = "$5" ] || fail "$case: said \"$err\", not \"$5\""
}

# A file-size limit whose signal is ignored refuses the write, as a full disk does.
out="$work/limited"
( trap '' XFSZ; ulimit -f 16; exec "$wine_run" "$kmxhost" render "$work/noise.png" --frames 2 --key 0:h:4 --out "$out" ) \
  >"$work/limited.out" 2>"$work/limited.err"
status=$?
err=$(tr -d '\r' <"$work/limited.err")
[ $status -eq 1 ] || fail "limit: a failed write exited with $status, not 1: $err"
crashed "$work/limited.err" && fail "limit: a failed write crashed"
case $err in
  "kmxhost: cannot write $out/frame-0000.png: "?*) ;;
  *) fail "limit: a failed write does not give the frame and a reason: \"$err\"" ;;
esac
[ -e "$out/frame-0000.png" ] && fail "limit: the half-written frame-0000.png was left ($(stat -c %s "$out/frame-0000.png") bytes)"
[ -e "$out/frame-0000.png.partial" ] && fail "limit: the partial frame-0000.png.partial was left"
[ -e "$out/frame-0001.png" ] && fail "limit: frame-0001.png was written after the failure"

# Killed by the limit's signal in the middle of a frame: no cut frame under the frame's name,
# and the next render into the folder takes away what the killed one left.
out="$work/killed"
# (The shell's own line on the kill goes with the rest of stderr.)
( ( ulimit -f 16; exec "$wine_run" "$kmxhost" render "$work/noise.png" --frames 2 --key 0:h:4 --out "$out" ) ) \
  >"$work/killed.out" 2>"$work/killed.err"
status=$?
[ $status -eq 153 ] || fail "killed: a render past the file-size limit exited with $status, not 153 (SIGXFSZ)"
[ -e "$out/frame-0000.png" ] && fail "killed: a cut frame-0000.png of $(stat -c %s "$out/frame-0000.png") bytes was left"
"$wine_run" "$kmxhost" render "$work/noise.png" --frames 2 --key 0:h:4 --out "$out" >"$work/again.out" 2>"$work/again.err"
status=$?
[ $status -eq 0 ] || fail "killed: the render after it exited with $status: $(tr -d '\r' <"$work/again.err")"
left=$(cd "$out" && ls)
[ "$(printf '%s\n' "$left" | tr '\n' ' ')" = "frame-0000.png frame-0001.png " ] ||
  fail "killed: the render after it left $(printf '%s\n' "$left" | tr '\n' ' '), not its two frames"

# Raw frames to a reader that has gone, or to no standard output at all. The frames are more
# than the pipe holds, so that the reader is gone before they are all written.
head -c $((16 * 8 * 3 * 2000)) /dev/urandom >"$work/frames.raw"
"$wine_run" "$kmxhost" render --raw 16x8 --key 0:h:4 <"$work/frames.raw" 2>"$work/gone.err" | head -c 10 >/dev/null
check_write "reader gone" "${PIPESTATUS[0]}" 1 "$work/gone.err" \
  "kmxhost: cannot write to standard output: the pipe was closed (the program reading it has ended)"
"$wine_run" "$kmxhost" render --raw 16x8 --key 0:h:4 <"$work/frames.raw" 2>"$work/closed.err" >&-
check_write "closed output" $? 1 "$work/closed.err" "kmxhost: cannot write to standard output: it is closed"
# wine-run hands its own standard input on, and a closed one as closed.
"$wine_run" "$kmxhost" render --raw 16x8 --key 0:h:4 2>"$work/no-input.err" <&-
check_write "closed input" $? 1 "$work/no-input.err" "kmxhost: cannot read standard input at frame 0"
# Frames larger than the output's buffer go out one by one: the frame that failed is named.
head -c $((800 * 600 * 3 * 3)) /dev/urandom >"$work/large.raw"
"$wine_run" "$kmxhost" render --raw 800x600 --key 0:h:4 <"$work/large.raw" 2>"$work/gone-large.err" | head -c 10 >/dev/null
check_write "reader gone, large frames" "${PIPESTATUS[0]}" 1 "$work/gone-large.err" \
  "kmxhost: cannot write frame 0 to standard output: the pipe was closed (the program reading it has ended)"

[ $failed -eq 0 ] && echo "ok: failed writes name their reason and leave no partial frame"
exit $failed
