#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The project Shotcut saved with its Band Mirror key frames (`1` = `00:00:00.000=0.1;
# 00:00:00.440=0.7`, 10 px to 70 px) and vertical bands over the clip every host renders,
# rendered by melt as Shotcut's export runs it: every frame equals the reference at the sizes MLT's interpolation gives.
. "$(dirname "$0")/lib.sh"

if [ "${IN_GUI_SESSION:-}" != 1 ]; then
  require melt melt
  make_clip
  cp "$here/shotcut_keyframes.mlt" "$dir/project.mlt"
  IN_GUI_SESSION=1 exec "$here/gui_session.sh" "$dir/home" "$0" "$@"
fi

melt_render "$dir/project.mlt" "$dir/melt.rgba"
compare_render "$dir/melt.rgba" ||
  check_failed "frames differ from the reference"
