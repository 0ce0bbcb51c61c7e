#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# ffmpeg_pipe.sh WINE_RUN KMXHOST WORK_DIR: the pipe of docs/kmxhost.md, ffmpeg into kmxhost render into
# ffmpeg, must end by itself when the input ends and carry every frame. Once in the tree's
# prefix, and once in a new prefix, where kmxhost's Wine process is the first of the prefix and
# starts its server and services. A hang fails at the timeout.
set -u
wine_run=$1 kmxhost=$2 work=$3
for program in ffmpeg ffprobe timeout; do
  command -v $program >/dev/null || { echo "FAIL: $program is missing (scripts/setup.sh installs ffmpeg)"; exit 1; }
done
rm -rf "$work"
mkdir -p "$work"

# pipe RUN OUTPUT: 50 frames of ffmpeg's test source through kmxhost into an MP4.
pipe() {
  timeout -k 5 120 sh -c '
    ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=320x240:r=25:d=2 -f rawvideo -pix_fmt bgr24 - |
      { "$1" "$2" render --raw 320x240 --key 0:h:10 --key 99:v:70 2>"$3.err"; echo $? >"$3.status"; } |
      ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt bgr24 -s 320x240 -r 25 -i - "$3"' \
    sh "$1" "$kmxhost" "$2"
  status=$?
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "FAIL: the pipe did not end within 120 s ($1)"
    return 1
  fi
  cat "$2.err" >&2
  # kmxhost's own end: its exit code, and no crash of Wine's after the last frame.
  if "$(dirname "$0")/../../../scripts/wine-crash-lines.sh" "$2.err" >/dev/null; then
    echo "FAIL: kmxhost render crashed in the pipe ($1)"
    return 1
  fi
  render_status=$(cat "$2.status" 2>/dev/null)
  if [ "$render_status" != 0 ]; then
    echo "FAIL: kmxhost render ended with ${render_status:-no exit code} in the pipe ($1)"
    return 1
  fi
  frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$2")
  if [ $status -ne 0 ] || [ "$frames" != 50 ]; then
    echo "FAIL: the pipe ended with $status and ${frames:-no} frames, not 0 and 50 ($1)"
    return 1
  fi
  echo "ok: 50 frames through the pipe ($1)"
}

failed=0
pipe "$wine_run" "$work/warm.mp4" || failed=1

# The same wine-run, pointed at a prefix that does not exist yet.
prefix="$work/prefix"
sed "s|^export WINEPREFIX=.*|export WINEPREFIX=\"$prefix\"|" "$wine_run" >"$work/wine-run"
chmod +x "$work/wine-run"
pipe "$work/wine-run" "$work/cold.mp4" || failed=1
WINEPREFIX="$prefix" wineserver -k </dev/null >/dev/null 2>&1
WINEPREFIX="$prefix" wineserver -w </dev/null >/dev/null 2>&1
rm -rf "$prefix"
exit $failed
