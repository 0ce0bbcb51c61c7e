#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# bench-png.sh: a 6000x4000 photo-like JPEG (ffmpeg's mandelbrot with noise, 4:2:0) turned
# into one 24-bit PNG, side by side: ffmpeg decoding and writing it, and kmxhost render
# decoding, rendering and writing it under Wine. Best of three wall-clock runs each; the Wine
# server is started first, so no run pays for it.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$source_dir/build/win32
work=$source_dir/build/bench-png
mkdir -p "$work"
photo=$work/photo.jpg
[ -f "$photo" ] || ffmpeg -v error -f lavfi -i "mandelbrot=size=6000x4000:end_pts=1,noise=alls=12:allf=t" \
  -frames:v 1 -pix_fmt yuvj420p -q:v 3 -y "$photo"

best() {  # best LABEL COMMAND...: the fastest of three runs, in seconds
  local label=$1 fastest=
  shift
  for _ in 1 2 3; do
    local start end took
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
    if [ -z "$fastest" ] || awk -v t="$took" -v f="$fastest" 'BEGIN { exit !(t < f) }'; then fastest=$took; fi
  done
  printf '%-44s %6.2f s\n' "$label" "$fastest"
}

"$build/wine-run" "$build/kmxhost.exe" info >/dev/null
echo "6000x4000 JPEG ($(stat -c %s "$photo") bytes) to one 24-bit PNG:"
best "ffmpeg -i photo.jpg out.png" ffmpeg -v error -i "$photo" -pix_fmt rgb24 -y "$work/ffmpeg.png"
# Each run replaces the frame of the one before: without --overwrite it would stop at once.
best "kmxhost render photo.jpg --frames 1" "$build/wine-run" "$build/kmxhost.exe" render "$photo" --frames 1 \
  --key 0:h:10 --quiet --overwrite --out "$work/kmxhost"
best "kmxhost.exe start-up alone (kmxhost info)" "$build/wine-run" "$build/kmxhost.exe" info
echo "PNG sizes: ffmpeg $(stat -c %s "$work/ffmpeg.png") bytes, kmxhost $(stat -c %s "$work/kmxhost/frame-0000.png") bytes"
