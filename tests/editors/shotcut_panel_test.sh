#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Shotcut's Band Mirror panel writes the filter's own values. A user opens a project, selects
# its clip, adds Band Mirror from the filter list and saves: the filter holds its defaults, '0' =
# 0 and '1' = 0.1 (10 px in hundredths). Moves the band size's slider up by ten steps to 20 px
# and saves: '1' = 0.2. Then ticks "Vertical bands", turns key frames on, types 10 px on frame 0
# and 70 px on the last frame (11), and saves again: '0' = 1 and '1' =
# 00:00:00.000=0.1;00:00:00.440=0.7, which melt must render as the reference. Shotcut has no
# scripting interface, so xdotool clicks where the controls are on a fresh 1600x1000 desktop;
# panel.png shows the panel as the clicks left it. X delivers the clicks and keys in order, so
# a step waits only where Shotcut's answer comes later: the project drawn, the clip selected,
# the filter list shown and searched, the filter added and its panel drawn, the player moved.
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

# The window's title, "project.mlt - Shotcut", with a * after the name while a change is unsaved.
title() { xdotool search --onlyvisible --pid "$pid" --name "^project\.mlt${1:-} - Shotcut\$" >/dev/null 2>&1; }
# What the display shows in a region (WxH+X+Y): a digest of its pixels; whether it holds more
# than one colour; whether it differs from a digest; whether it holds still for half a second.
digest() { import -window root -crop "$1" rgb:- | md5sum; }
drawn() { [ "$(import -window root -crop "$1" miff:- | convert - -format '%[fx:standard_deviation>0]' info:)" = 1 ]; }
changed() { [ "$(digest "$1")" != "$2" ]; }
still() { before=$(digest "$1"); sleep 0.5; [ "$(digest "$1")" = "$before" ]; }
# after FAIL REGION WHAT COMMAND...: COMMAND, then REGION changes and holds still: Shotcut has
# handled the input and drawn its answer. FAIL (setup_failed or check_failed) says otherwise.
after() {
  fail=$1 region=$2 what=$3
  shift 3
  shown=$(digest "$region")
  "$@"
  wait_for 120 changed "$region" "$shown" || { picture failed; $fail "$what: the screen did not change (see $dir/failed.png)"; }
  wait_for 120 still "$region" || { picture failed; $fail "$what: the screen did not settle (see $dir/failed.png)"; }
}
picture() { import -window root -crop 1270x688+0+0 "$dir/$1.png" || true; }
# again REGION COMMAND...: COMMAND until REGION changes, for a click that changes nothing when
# repeated (a tab), which Shotcut may miss while it is still laying out its window.
again() {
  again_region=$1
  shift
  again_shown=$(digest "$again_region")
  wait_for 120 again_once "$@"
}
again_once() { "$@"; sleep 0.5; changed "$again_region" "$again_shown"; }
click() { xdotool mousemove "$1" "$2" click --repeat "${3:-1}" 1; }
type_value() { click "$1" "$2" 3; xdotool type --delay 50 "$3"; xdotool key Return; }
# The clip is selected once Shotcut logs it; a click before the timeline has drawn it misses,
# so the click is repeated until then (clicking a selected clip again changes nothing).
selected() { grep -q 'setSelection> Changing selection to (QPoint(0,0))' "$log"; }
select_clip() { selected || { click 300 576; false; }; }

wait_for 120 title || setup_failed "Shotcut did not open the project (see $dir/shotcut.log and $log)"
# save NAME: Ctrl+S, and a copy of what Shotcut wrote as NAME.mlt, once the file has changed
# and the title's * has gone.
saved() { ! cmp -s "$dir/project.mlt" "$dir/before-$1.mlt" && title; }
save() {
  cp "$dir/project.mlt" "$dir/before-$1.mlt"
  xdotool key ctrl+s
  wait_for 120 saved "$1" || check_failed "Shotcut saved no change to the project after $1 (see the pictures in $dir)"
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

# The Filters tab: the dock's title, once drawn, changes from Playlist to Filters.
dock_title=300x14+0+86
{ wait_for 120 drawn $dock_title && wait_for 120 still $dock_title; } || setup_failed "Shotcut drew no window"
again $dock_title click 103 396 || { picture failed; setup_failed "Shotcut did not show its Filters panel (see $dir/failed.png)"; }
click 933 454            # the timeline's zoom to fit, so that the clip is wide enough to hit
# Selected, the clip's name shows atop the Filters panel, whose + then offers the filter list.
clip_bar=590x14+10+114
shown=$(digest $clip_bar)
wait_for 120 select_clip || setup_failed "Shotcut did not select the clip (see $log)"
{ wait_for 120 changed $clip_bar "$shown" && wait_for 120 still $clip_bar; } ||
  { picture failed; setup_failed "the Filters panel did not show the clip (see $dir/failed.png)"; }
list=590x120+10+195      # the filter list, below its search field and its caret
# The Filters panel's +: the list, its search field focused.
after setup_failed $list "the filter list" click 21 367
after setup_failed $list "the search" xdotool type --delay 50 'band mirror'
picture search
# Without the description, or without the filter (which Shotcut then leaves out), the list
# found nothing: one colour.
drawn $list || check_failed "Shotcut's filter list holds nothing for 'band mirror' (see $dir/search.png)"
panel=330x75+268+140     # the filter's panel, beside the list of the clip's filters
shown=$(digest $panel)
click 96 206             # the one filter found
wait_for 120 title '\*' || check_failed "Shotcut added no filter (see $log)"
{ wait_for 120 changed $panel "$shown" && wait_for 120 drawn $panel && wait_for 120 still $panel; } ||
  check_failed "Shotcut drew no panel for the filter"
picture added
save added
expect_saved added 0 0.1

click 480 176            # the band size's field
xdotool key --delay 50 Up Up Up Up Up Up Up Up Up Up   # ten steps of the slider: 10 to 20 px
save slid
expect_saved slid 0 0.2

click 348 207            # "Vertical bands"
click 591 177            # the band size's key-frame button: a key frame at the playhead (frame 0)
type_value 480 176 10    # the band size, in pixels
# The player's time: the last frame. The player seeks on its own thread; its scrubber shows
# the new place once it is there, and the next key frame goes to the place the player is at.
after check_failed 290x28+632+312 "the seek" type_value 685 363 00:00:00:11
type_value 480 176 70    # a second key frame there
click 521 454            # the key-frame panel's zoom to fit, for panel.png
wait_for 120 still 1270x688+0+0 || true
picture panel
save keyframed
# Once its panel has been used, Shotcut has not ended ten seconds after a SIGTERM; its own
# Quit ends it at once.
xdotool key ctrl+q
wait_for 60 sh -c "! kill -0 $pid 2>/dev/null" || true
expect_saved keyframed 1 '00:00:00.000=0.1;00:00:00.440=0.7'

melt_render "$dir/project.mlt" "$dir/melt.rgba"
compare_render "$dir/melt.rgba" ||
  check_failed "frames of the saved project differ from the reference"
