#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Joins the native and the win64 build's BandMirror.ofx.bundle into one bundle with both
# binaries and the icon. It is put together beside OUT and renamed into place, so that a host
# pointed at OUT never loads half a bundle.
# Usage: ofx-bundle.sh OUT NATIVE_BUNDLE WIN64_BUNDLE
set -eu
out=$1
native=$2
win64=$3
for part in "$native/Contents/Linux-x86-64/BandMirror.ofx" "$win64/Contents/Win64/BandMirror.ofx" \
            "$native/Contents/Resources/org.mirrorkmx.BandMirror.png"; do
  [ -f "$part" ] || { echo "ofx-bundle.sh: no $part" >&2; exit 1; }
done
next=$out.new
rm -rf "$next"
mkdir -p "$next/Contents"
cp -R "$native/Contents/Linux-x86-64" "$native/Contents/Resources" "$win64/Contents/Win64" "$next/Contents/"
rm -rf "$out.old"
[ ! -e "$out" ] || mv "$out" "$out.old"
mv "$next" "$out"
rm -rf "$out.old"
echo "$out"
