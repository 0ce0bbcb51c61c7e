#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# xvfb.sh start|stop STATE_FILE: a virtual display for the dialog tests. The display number
# goes into STATE_FILE for wine-run; an existing DISPLAY is used as it is.
set -eu
action=$1 state=$2
case $action in
  start)
    [ -n "${DISPLAY:-}" ] && exit 0
    rm -f "$state" "$state.pid"
    setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$state" </dev/null >/dev/null 2>&1 &
    echo $! >"$state.pid"
    i=0
    while [ ! -s "$state" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    [ -s "$state" ] || { echo "Xvfb did not start" >&2; exit 1; }
    ;;
  stop)
    [ -f "$state.pid" ] && kill "$(cat "$state.pid")" 2>/dev/null || true
    rm -f "$state" "$state.pid"
    ;;
esac
