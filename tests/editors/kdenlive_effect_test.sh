#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Kdenlive lists the effect from its description, adds it to a clip through its D-Bus interface
# and saves it as "Band Mirror" does: the direction as a plain '0' and the band size '1' as a
# key-framed value in hundredths. Without the description Kdenlive falls back to MLT's own
# metadata (a fixed band size); without the .so it cannot add the effect at all.
. "$(dirname "$0")/lib.sh"

if [ "${IN_GUI_SESSION:-}" != 1 ]; then
  require kdenlive kdenlive
  require gdbus libglib2.0-bin
  require python3 python3
  make_clip
  fill_template "$here/kdenlive_clip.kdenlive" "$dir/project.kdenlive"
  IN_GUI_SESSION=1 exec "$here/gui_session.sh" "$dir/home" "$0" "$@"
fi

if [ "$mode" != no-description ]; then
  mkdir -p "$XDG_DATA_HOME/kdenlive/effects"
  cp "$editor_files/kdenlive/frei0r_bandmirror.xml" "$XDG_DATA_HOME/kdenlive/effects/"
fi

kdenlive "$dir/project.kdenlive" >"$dir/kdenlive.log" 2>&1 &
pid=$!
trap 'stop_pid $pid' EXIT
service=org.kde.kdenlive-$pid
call() {
  gdbus call --session --timeout 120 -d "$service" -o /kdenlive/MainWindow_1 -m "$@" >>"$dir/dbus.log" 2>&1
}
has_service() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner \
    "$service" 2>/dev/null | grep -q true
}
# The window's title names the project ("project / 321x241 25 — Kdenlive") as soon as it has read
# the file, but the timeline is built after that, and a call in between ends Kdenlive's bus
# connection. The timeline's clip, once made, logs "qml: loaded clip:".
project_open() { xdotool search --pid "$pid" --name '^project / ' >/dev/null 2>&1; }
timeline_built() { project_open && grep -q '^qml: loaded clip:' "$dir/kdenlive.log"; }

wait_for 120 has_service || setup_failed "Kdenlive put no $service on the bus (see $dir/kdenlive.log)"
require xdotool xdotool
wait_for 120 project_open || setup_failed "Kdenlive opened no project (see $dir/kdenlive.log)"
wait_for 120 timeline_built || setup_failed "Kdenlive built no timeline for the project (see $dir/kdenlive.log)"

# With a description whose .so is missing ('plugin not available: "frei0r.bandmirror"' in its
# log), Kdenlive 22.12 aborts on addEffect: the effect cannot be used.
missing() { grep -m1 'plugin not available: "frei0r.bandmirror"' "$dir/kdenlive.log" || true; }
call org.kde.KMainWindow.activateAction select_all_tracks || check_failed "Kdenlive ended on select_all_tracks" "$(missing)"
call org.kde.kdenlive.MainWindow.addEffect frei0r.bandmirror || check_failed "Kdenlive ended on addEffect" "$(missing)"
# The effect's parameters, read from its description, log this line once it is on the clip.
wait_for 120 grep -q 'END parsing of  "frei0r.bandmirror"' "$dir/kdenlive.log" ||
  check_failed "Kdenlive did not add the effect (see $dir/kdenlive.log)"
cp "$dir/project.kdenlive" "$dir/before-save.kdenlive"
call org.kde.KMainWindow.activateAction file_save || check_failed "file_save: Kdenlive did not answer"
wait_for 120 sh -c "! cmp -s '$dir/project.kdenlive' '$dir/before-save.kdenlive'" ||
  check_failed "Kdenlive did not save the project"
call org.kde.kdenlive.MainWindow.exitApp || true
wait_for 60 sh -c "! kill -0 $pid 2>/dev/null" || true

python3 - "$dir/project.kdenlive" <<'PY' || exit 1
import re, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
found = [f for f in root.iter('filter')
         if any(p.get('name') == 'mlt_service' and p.text == 'frei0r.bandmirror' for p in f.iter('property'))]
if len(found) != 1:
    sys.exit(f"FAILED: the saved project holds {len(found)} frei0r.bandmirror filters, not one")
props = {p.get('name'): p.text for p in found[0].iter('property')}
# Kdenlive writes the key frame at frame 0 as '0=0.1' and its key-frame view, a moment later,
# rewrites it as '00:00:00.000=0.1': both are the same key frame for MLT.
expected = {'kdenlive_id': r'frei0r\.bandmirror', '0': r'0', '1': r'(00:00:00\.000|0)=0\.1'}
for name, pattern in expected.items():
    if not re.fullmatch(pattern, props.get(name) or ''):
        sys.exit(f"FAILED: the saved filter's {name} is {props.get(name)!r}, not /{pattern}/ (all: {props})")
print("saved:", {k: props[k] for k in expected})
PY
