#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# Takes docs/gimp-band-mirror.png: the Band Mirror dialog with its preview in GIMP 2.10, on a
# desktop of its own (tests/editors/gui_session.sh), the plug-in and the operation taken from the
# build tree (GIMP's plug-in-path in a gimprc of that desktop's home, GEGL_PATH). Run after a
# native build; BUILD defaults to build/native. Stamped with the project's version
# (scripts/png_text.py): the dialog shows none.
set -eu
# GIMP's texts in UTF-8 whatever the caller's locale: "Band Mirror…", not "Band Mirror?".
export LC_ALL=C.UTF-8
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build/native}
[ -x "$build/gimp/plug-ins/band-mirror/band-mirror" ] || { echo "build first: cmake --build --preset native" >&2; exit 1; }
work=$build/gimp-screenshot
rm -rf "$work"
mkdir -p "$work" "$root/docs"
if [ "${1:-}" != --inside ]; then
  GUI_SCREEN=1280x900x24 exec "$root/tests/editors/gui_session.sh" "$work/home" "$0" --inside
fi

mkdir -p "$XDG_CONFIG_HOME/GIMP/2.10"
printf '(plug-in-path "${gimp_dir}/plug-ins:${gimp_plug_in_dir}/plug-ins:%s")\n' "$build/gimp/plug-ins" \
  >"$XDG_CONFIG_HOME/GIMP/2.10/gimprc"
export GEGL_PATH="$(pkg-config --variable=pluginsdir gegl-0.4):$build/gimp/gegl"
# A picture small enough for the preview to show whole once the dialog is made bigger.
picture=$work/testsrc2.png
ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240 -frames:v 1 "$picture"
# The dialog opens from a batch command, as from the menu: interactive, on the loaded image.
gimp -d -f -b "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$picture\" \"$picture\")))
                      (drawable (car (gimp-image-get-active-drawable image))))
                 (gimp-display-new image)
                 (plug-in-band-mirror RUN-INTERACTIVE image drawable 0 24))" >"$work/gimp.log" 2>&1 &
gimp_pid=$!
trap 'kill $gimp_pid 2>/dev/null || true' EXIT
i=0
window=''
while [ -z "$window" ] && [ $i -lt 1200 ]; do
  window=$(xdotool search --name '^Band Mirror$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] || sleep 0.1
  i=$((i + 1))
done
[ -n "$window" ] || { echo "no Band Mirror dialog:" >&2; cat "$work/gimp.log" >&2; exit 1; }
# As a user would: a bigger dialog (its preview grows to the picture), band size 24 typed in,
# "Vertical bands" ticked, which cuts across testsrc2's bars.
xdotool windowsize --sync "$window" 400 520
xdotool windowfocus --sync "$window"
xdotool key --delay 100 alt+s ctrl+a
xdotool type --delay 100 24
xdotool key --delay 100 Tab alt+v
# The preview renders after the dialog maps: wait until GIMP and the plug-in (GIMP's children)
# have used no CPU for a second.
ticks() { for p in $gimp_pid $(pgrep -P $gimp_pid); do awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null; done | paste -sd+ | bc; }
last=-1
while :; do
  now=$(ticks)
  [ "$now" = "$last" ] && break
  last=$now
  sleep 1
done
xdotool windowraise "$window"
import -window "$window" "$root/docs/gimp-band-mirror.png"
python3 "$root/scripts/png_text.py" stamp "$root/docs/gimp-band-mirror.png"
echo "$root/docs/gimp-band-mirror.png"
