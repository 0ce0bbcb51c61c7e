#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Shotcut, run from a copy of its tree with the Band Mirror folder among its filters, loads
# the description: its log says `added filter "Band Mirror"`. Shotcut skips a description
# whose MLT service is missing, so without the .so the line is missing too.
. "$(dirname "$0")/lib.sh"

if [ "${IN_GUI_SESSION:-}" != 1 ]; then
  shotcut_tree "$dir/tree" >/dev/null
  # Shotcut draws with OpenGL: a virtual display (llvmpipe), not Qt's offscreen platform.
  IN_GUI_SESSION=1 exec "$here/gui_session.sh" "$dir/home" "$0" "$@"
fi

log=$dir/appdata/shotcut-log.txt
"$dir/tree/bin/shotcut" --appdata "$dir/appdata" >"$dir/shotcut.log" 2>&1 &
pid=$!
trap 'stop_pid $pid' EXIT
# Every filter description is read before the main window opens its first project.
wait_for 120 grep -q '<MainWindow::open>' "$log" 2>/dev/null ||
  setup_failed "Shotcut did not open its window (see $dir/shotcut.log and $log)"
grep -q 'reading filter metadata "bandmirror"' "$log" ||
  check_failed "Shotcut did not read the bandmirror folder (see $log)"
grep -F 'added filter "Band Mirror"' "$log" || check_failed "Shotcut did not add the filter (see $log)"
