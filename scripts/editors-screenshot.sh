#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Takes the pictures of Band Mirror in the editors, each on a desktop of its own
# (tests/editors/gui_session.sh), with ffmpeg's test picture as the clip:
#   docs/kdenlive-band-mirror.png  Kdenlive, the project with the key frames 10 px and 70 px open,
#                                  the clip's effect stack and the effect list searched for "band";
#   docs/shotcut-band-mirror.png   Shotcut's panel after tests/editors/shotcut_panel_test.sh's
#                                  clicks (that run checks what Shotcut saved, too);
#   docs/editors-result.png        frame 6 of that clip beside frame 6 of Shotcut's saved project
#                                  rendered by melt.
# Each is stamped with the project's version (scripts/png_text.py; the editors show none of
# ours). Run after a native build (make test-native); BUILD defaults to build/native.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/native}
so_dir=$build/frei0r/bandmirror
clip_check=$build/tests/editors/clip_check
[ -f "$so_dir/bandmirror.so" ] && [ -x "$clip_check" ] || { echo "build first: make test-native" >&2; exit 1; }
work=$build/editors-screenshot
mkdir -p "$work" "$root/docs"

if [ "${IN_GUI_SESSION:-}" = 1 ]; then
  # Kdenlive's half, inside its desktop. lib.sh is the editor tests' own.
  set -- "$work/kdenlive" "$so_dir" "$root/frei0r/editors" "$clip_check"
  . "$root/tests/editors/lib.sh"
  mkdir -p "$XDG_DATA_HOME/kdenlive/effects"
  cp "$editor_files/kdenlive/frei0r_bandmirror.xml" "$XDG_DATA_HOME/kdenlive/effects/"
  kdenlive "$dir/project.kdenlive" >"$dir/kdenlive.log" 2>&1 &
  pid=$!
  trap 'stop_pid $pid' EXIT
  wait_for 60 sh -c "xdotool search --pid $pid --name '^project / ' >/dev/null" || { echo "Kdenlive opened no project" >&2; exit 1; }
  sleep 5
  gdbus call --session -d "org.kde.kdenlive-$pid" -o /kdenlive/MainWindow_1 \
    -m org.kde.KMainWindow.activateAction select_all_tracks >/dev/null
  sleep 2
  xdotool mousemove 137 392 click 1  # the Effects tab beside the project bin
  sleep 1
  xdotool mousemove 144 76 click 1   # its search field
  xdotool type --delay 60 band
  sleep 2
  import -window root png:- | convert - -trim +repage "$root/docs/kdenlive-band-mirror.png"
  gdbus call --session -d "org.kde.kdenlive-$pid" -o /kdenlive/MainWindow_1 \
    -m org.kde.kdenlive.MainWindow.exitApp >/dev/null || true
  exit 0
fi

# Kdenlive: the key-framed project at an even size, which Kdenlive keeps as it is.
rm -rf "$work" && mkdir -p "$work/kdenlive"
(
  set -- "$work/kdenlive" "$so_dir" "$root/frei0r/editors" "$clip_check"
  EDITOR_CLIP=testsrc2
  . "$root/tests/editors/lib.sh"
  make_clip 320 240
  fill_template "$root/tests/editors/kdenlive_keyframes.kdenlive" "$dir/project.kdenlive"
  sed -i -e 's/"321"/"320"/g; s/"241"/"240"/g' "$dir/project.kdenlive"
)
IN_GUI_SESSION=1 "$root/tests/editors/gui_session.sh" "$work/kdenlive/home" "$0"
python3 "$root/scripts/png_text.py" stamp "$root/docs/kdenlive-band-mirror.png"
echo "wrote docs/kdenlive-band-mirror.png"

# Shotcut: the panel test's own run, on the test picture.
EDITOR_CLIP=testsrc2 EDITOR_TEST_MODE=normal "$root/tests/editors/shotcut_panel_test.sh" "$work/shotcut" "$so_dir" \
  "$root/frei0r/editors" "$clip_check"
convert "$work/shotcut/panel.png" -trim +repage "$root/docs/shotcut-band-mirror.png"
python3 "$root/scripts/png_text.py" stamp "$root/docs/shotcut-band-mirror.png"
echo "wrote docs/shotcut-band-mirror.png"

for clip in in melt; do
  ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo -pix_fmt rgba -s 321x241 -i "$work/shotcut/$clip.rgba" \
    -vf 'select=eq(n\,6)' -frames:v 1 "$work/$clip-6.png"
done
convert "$work/in-6.png" "$work/melt-6.png" -background '#202020' -splice 8x0 +append -chop 8x0 +repage \
  "$root/docs/editors-result.png"
python3 "$root/scripts/png_text.py" stamp "$root/docs/editors-result.png"
echo "wrote docs/editors-result.png"
