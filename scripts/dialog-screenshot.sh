#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Takes docs/dialog.png: the settings dialog of `kmxhost configure` on a virtual display of its
# own, with the Chinese texts rendered by fonts-arphic-uming, stamped with the project's version
# (scripts/png_text.py; the dialog itself shows none). Run after `make demo`.
set -eu
build=build/win32
out=${1:-docs/dialog.png}
state="$PWD/$build/screenshot.display"
DISPLAY= "$(dirname "$0")/xvfb.sh" start "$state"
export DISPLAY=":$(cat "$state")"
# A server left from a run without this display would open no dialog.
WINEPREFIX="$PWD/$build/wineprefix" wineserver -k </dev/null >/dev/null 2>&1 || true
"$(dirname "$0")/wine-prefix.sh" "$PWD/$build/wineprefix"

"$build/wine-run" "$build/kmxhost.exe" configure >/dev/null 2>&1 &
program=$!
# The root window stays black until the dialog is up; the dialog is all that -trim keeps.
i=0
while [ $i -lt 100 ]; do
  sleep 0.2
  width=$(import -window root png:- | convert - -trim +repage -format %w info: 2>/dev/null)
  [ "$width" -gt 200 ] && break
  i=$((i + 1))
done
sleep 1  # let the preview and the controls finish painting
import -window root png:- | convert - -trim +repage "$out"
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
"$(dirname "$0")/xvfb.sh" stop "$state"
WINEPREFIX="$PWD/$build/wineprefix" wineserver -k </dev/null >/dev/null 2>&1 || true
python3 "$(dirname "$0")/png_text.py" stamp "$out"
echo "wrote $out"
