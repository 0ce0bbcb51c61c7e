#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Shotcut's Band Mirror panel writes the filter's own values. A user opens a project, selects
# its clip, adds Band Mirror from the filter list and saves: the filter holds its defaults, '0' =
# 0 and '1' = 0.1 (10 px in hundredths). Then ticks "Vertical bands", turns key frames on, types
# 10 px on frame 0 and 70 px on the last frame (11), and saves again: '0' = 1 and '1' =
# 00:00:00.000=0.1;00:00:00.440=0.7, which melt must render as the reference. Shotcut has no
# scripting interface, so xdotool clicks where the controls are on a fresh 1600x1000 desktop;
# panel.png shows the panel as the clicks left it.
. "$(dirname "$0")/lib.sh"

if [ "${IN_GUI_SESSION:-}" != 1 ]; then
  shotcut_tree "$dir/tree" >/dev/null
  require xdotool xdotool
  require python3 python3
  require import imagemagick
  make_clip
  cp "$here/shotcut_clip.mlt" "$dir/project.mlt"
  GUI_SCREEN=1600x1000x24 IN_GUI_SESSION=1 exec "$here/gui_session.sh" "$dir/home" "$0" "$@"
fi

log=$dir/appdata/shotcut-log.txt
"$dir/tree/bin/shotcut" --appdata "$dir/appdata" "$dir/project.mlt" >"$dir/shotcut.log" 2>&1 &
pid=$!
trap 'stop_pid $pid' EXIT
wait_for 90 grep -q "<MainWindow::open> \"$dir/project.mlt\"" "$log" 2>/dev/null ||
  setup_failed "Shotcut did not open the project (see $dir/shotcut.log and $log)"
sleep 3

click() { xdotool mousemove "$1" "$2" click --repeat "${3:-1}" 1; sleep 1; }
type_value() { click "$1" "$2" 3; xdotool type --delay 50 "$3"; xdotool key Return; sleep 1; }
# save NAME: Ctrl+S, and a copy of what Shotcut wrote as NAME.mlt.
save() {
  cp "$dir/project.mlt" "$dir/before-$1.mlt"
  xdotool key ctrl+s
  wait_for 20 sh -c "! cmp -s '$dir/project.mlt' '$dir/before-$1.mlt'" ||
    check_failed "Shotcut saved no change to the project after $1 (see the pictures in $dir)"
  cp "$dir/project.mlt" "$dir/$1.mlt"
}
# expect_saved NAME VERTICAL SIZE: the one Band Mirror filter of NAME.mlt and its values.
expect_saved() {
  python3 - "$dir/$1.mlt" "$2" "$3" <<'PY' || exit 1
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
found = [{p.get('name'): p.text for p in f.iter('property')} for f in root.iter('filter')]
found = [f for f in found if f.get('mlt_service') == 'frei0r.bandmirror']
if len(found) != 1:
    sys.exit(f"FAILED: {sys.argv[1]} holds {len(found)} frei0r.bandmirror filters, not one")
expected = {'shotcut:filter': 'bandMirror', '0': sys.argv[2], '1': sys.argv[3]}
wrong = {k: found[0].get(k) for k, v in expected.items() if found[0].get(k) != v}
if wrong:
    sys.exit(f"FAILED: the filter of {sys.argv[1]} has {wrong}, not {expected}")
print("saved:", expected)
PY
}

click 103 396            # the Filters tab
click 933 454            # the timeline's zoom to fit, so that the clip is wide enough to hit
click 300 576            # the clip
click 21 367             # the Filters panel's +: the filter list, its search field focused
xdotool type --delay 50 'band mirror'
sleep 1
click 96 206             # the one filter found
import -window root -crop 1270x688+0+0 "$dir/added.png" || true
save added
expect_saved added 0 0.1

click 348 207            # "Vertical bands"
click 591 177            # the band size's key-frame button: a key frame at the playhead (frame 0)
type_value 480 176 10    # the band size, in pixels
type_value 685 363 00:00:00:11  # the player's time: the last frame
type_value 480 176 70    # a second key frame there
click 521 454            # the key-frame panel's zoom to fit, for panel.png
import -window root -crop 1270x688+0+0 "$dir/panel.png" || true
save keyframed
# Once its panel has been used, Shotcut has not ended ten seconds after a SIGTERM; its own
# Quit ends it at once.
xdotool key ctrl+q
wait_for 10 sh -c "! kill -0 $pid 2>/dev/null" || true
expect_saved keyframed 1 '00:00:00.000=0.1;00:00:00.440=0.7'

melt_render "$dir/project.mlt" "$dir/melt.rgba"
compare_render "$dir/melt.rgba" ||
  check_failed "frames of the saved project differ from the reference"
