#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Makes the build tree's Wine prefix once and keeps a wineserver running for the test run.
# Every descriptor of wineboot and wineserver is redirected: an inherited pipe hangs CTest.
# With a display state file (scripts/xvfb.sh), Wine's desktop starts on that display. The
# loader (wine, or Debian's /usr/lib/wine/wine64 for a 64-bit prefix) makes the prefix.
set -eu
prefix=$1
display_file=${2:-}
loader=${3:-wine}
if [ -z "${DISPLAY:-}" ] && [ -n "$display_file" ] && [ -s "$display_file" ]; then
  export DISPLAY=":$(cat "$display_file")"
fi
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/.kmx-ready" ]; then
  rm -rf "$prefix"
  "$loader" wineboot -i </dev/null >/dev/null 2>&1
  # Without a window manager every dialog close waits 2 s unless Wine manages no windows;
  # a crash must end the test, not open winedbg's dialog.
  "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  "$loader" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  wineserver -w </dev/null >/dev/null 2>&1
  touch "$prefix/.kmx-ready"
fi
# A persistent server, with Wine's services started from here: the first Wine process of a
# test would otherwise start them with the test's output pipe, and CTest waits on it.
wineserver -p </dev/null >/dev/null 2>&1 || true
"$loader" wineboot </dev/null >/dev/null 2>&1
