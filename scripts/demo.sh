#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Renders the effect's sample clip with the stand-in host under Wine and says where it went;
# then a clip of ffmpeg's test source through kmxhost render, as the picture in docs/kmxhost.md shows it.
set -eu
build=build/win32
out=build/demo
"$(dirname "$0")/wine-prefix.sh" "$PWD/$build/wineprefix"
run="$build/wine-run"

echo "== the module's descriptor (kmxhost info)"
"$run" "$build/kmxhost.exe" info
echo
echo "== the sample clip: horizontal bands widening from 10 to 70 rows"
"$run" "$build/kmxhost.exe" sample --out "$out/horizontal"
echo
echo "== the same sizes with vertical bands"
"$run" "$build/kmxhost.exe" sample --vertical --out "$out/vertical"
echo
echo "== ffmpeg's test source through kmxhost render, eight frames side by side"
mkdir -p "$out"
printf '# rows widening, then columns widening\n0 h 8\n3 h 40\n4 v 8\n7 v 40\n' >"$out/render-keys.txt"
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=s=320x180:r=25:d=0.32 -f rawvideo -pix_fmt bgr24 - |
  "$run" "$build/kmxhost.exe" render --raw 320x180 --keys "$out/render-keys.txt" |
  ffmpeg -nostdin -loglevel error -y -f rawvideo -pix_fmt bgr24 -s 320x180 -r 25 -i - \
    -vf "pad=iw+6:ih+6:3:3:color=0x202024,tile=4x2:padding=0:margin=3:color=0x202024" -frames:v 1 \
    "$out/render-sheet.png"
WINEPREFIX="$PWD/$build/wineprefix" wineserver -k </dev/null >/dev/null 2>&1 || true
echo
echo "Open $out/horizontal/contact-sheet.png, $out/vertical/contact-sheet.png and $out/render-sheet.png to see the effect."
