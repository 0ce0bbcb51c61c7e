#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# Takes docs/obs-band-mirror.png: Band Mirror's properties in OBS Studio's filters window, on
# a desktop of its own (tests/editors/gui_session.sh), with Mesa's software GL, off the network
# as the OBS tests run (as root, a network namespace with only loopback; otherwise obs-websocket
# with a random password). Run after a native build; BUILD defaults to build/native.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/native}
[ -f "$build/obs/bin/band-mirror.so" ] || { echo "build first: cmake --build --preset native" >&2; exit 1; }
work=$build/obs-screenshot
rm -rf "$work"
mkdir -p "$work" "$root/docs"
export LIBGL_ALWAYS_SOFTWARE=1 LP_PERF=no_linear GUI_SCREEN=1280x800x24
exec "$root/tests/editors/gui_session.sh" "$work/home" "$root/tests/obs/off_network.sh" /usr/bin/python3 \
  "$root/scripts/obs-screenshot.py" "$work" "$root" "$build" "$root/docs/obs-band-mirror.png"
