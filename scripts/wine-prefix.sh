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
# The marker holds the version of the settings below: a prefix made with older ones is made
# again.
settings=2
if [ "$(cat "$prefix/.kmx-ready" 2>/dev/null)" != "$settings" ]; then
  wineserver -k </dev/null >/dev/null 2>&1 || true
  rm -rf "$prefix"
  "$loader" wineboot -i </dev/null >/dev/null 2>&1
  # Without a window manager every dialog close waits 2 s unless Wine manages no windows.
  "$loader" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  # No debugger on a crash, in the 32- and the 64-bit view: winedbg --auto, which the AeDebug
  # key names, attaches to the crashed process, and the process can then exit with 0 on the
  # Unix side (every time in 64-bit programs, once a thread has ended in 32-bit ones), though
  # its Windows exit code stays 0xC0000005. With no debugger to start, a crash exits with the
  # exception code's low byte (5 for a page fault).
  for view in 32 64; do
    "$loader" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d '' /f \
      /reg:$view </dev/null >/dev/null 2>&1
  done
  wineserver -w </dev/null >/dev/null 2>&1
  echo "$settings" >"$prefix/.kmx-ready"
fi
# A persistent server, with Wine's services started from here: the first Wine process of a
# test would otherwise start them with the test's output pipe, and CTest waits on it.
wineserver -p </dev/null >/dev/null 2>&1 || true
"$loader" wineboot </dev/null >/dev/null 2>&1
