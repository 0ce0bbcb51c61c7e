#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# gimp_dialog_test.sh SCRATCH PNG_REFERENCE PLUG_IN_DIR GEGL_DIR: the Band Mirror dialog in GIMP
# 2.10 with its windows, on the desktop gui_session.sh gives it, driven from the keyboard by
# xdotool as a user would. GIMP's batch commands open the pictures and the dialog and save what
# comes out; each waits for the one before, so the next dialog appearing says the step before
# is done. One GIMP, four pictures:
#   a: with a display; the dialog's "Vertical bands" ticked, band size typed as 24, OK: the
#      engine's vertical bands of 24. Later one Ctrl+Z in a's window must make it clean again
#      (the title loses its "*") and its pixels the file's: the run was one undo step.
#   b: the dialog again, OK untouched: it opened with the last values, vertical and 24.
#   c: the dialog, "Vertical bands" unticked, Cancel: c is unchanged, nothing stored.
#   d: Repeat (RUN-WITH-LAST-VALS): still vertical and 24.
set -u
# GIMP writes its messages and titles in the locale's charset: without a UTF-8 locale (a fresh
# machine's root shell has none) the menu label's "…" comes out as "?".
export LC_ALL=C.UTF-8
scratch=$1 reference=$2 plug_ins=$3 gegl_dir=$4
here=$(cd "$(dirname "$0")" && pwd)
for program in gimp xdotool; do
  command -v $program >/dev/null || { echo "FAIL: no $program (scripts/setup.sh installs it)"; exit 1; }
done
work=$scratch/work
rm -rf "$work"
mkdir -p "$work" "$XDG_CONFIG_HOME/GIMP/2.10"
printf '(plug-in-path "${gimp_dir}/plug-ins:${gimp_plug_in_dir}/plug-ins:%s")\n' "$plug_ins" \
  >"$XDG_CONFIG_HOME/GIMP/2.10/gimprc"
export GEGL_PATH="$(pkg-config --variable=pluginsdir gegl-0.4):$gegl_dir"
seed=1
for picture in a b c d; do
  "$reference" make "$work/$picture.png" 240 160 8 3 $seed || { echo "FAIL: cannot make the pictures"; exit 1; }
  seed=$((seed + 1))
done

load="(load \"$here/band_mirror_dialog.scm\")"
# Quit forced: a picture left dirty (a failed undo) would otherwise hold GIMP in its quit dialog.
gimp -d -f \
  -b "(begin $load (band-mirror-first \"$work/a.png\" \"$work/a-dialog.png\"))" \
  -b "(begin $load (band-mirror-next \"$work/b.png\" \"$work/b-reshown.png\" RUN-INTERACTIVE \"$work/a.png\" \"$work/a-undone.png\"))" \
  -b "(begin $load (band-mirror-next \"$work/c.png\" \"$work/c-cancelled.png\" RUN-INTERACTIVE #f #f))" \
  -b "(begin $load (band-mirror-next \"$work/d.png\" \"$work/d-repeated.png\" RUN-WITH-LAST-VALS #f #f))" \
  -b '(gimp-quit 1)' </dev/null >"$work/gimp.log" 2>&1 &
gimp_pid=$!
# GIMP's plug-ins and Script-Fu end with it; stop them by id too if GIMP had to be killed.
stop() {
  running $gimp_pid || return 0
  children=$(pgrep -P $gimp_pid || true)
  kill $gimp_pid $children 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT TERM

status=0
fail() { echo "FAIL: $*"; status=1; }
give_up() {
  echo "FAIL: $*"
  grep -v -e 'theme engine' -e '^$' "$work/gimp.log" | sed 's/^/gimp: /'
  exit 1
}
running() { [ -r /proc/$1/stat ] && ! grep -q '^[0-9]* (.*) [ZX]' /proc/$1/stat; }
gimp_gone() { ! running $gimp_pid; }
# Polls COMMAND until it succeeds, for LIMIT seconds at most, or until GIMP has gone (then once
# more: it may have been the last thing GIMP did).
wait_for() {
  limit=$1
  shift
  deadline=$(($(date +%s) + limit))
  until "$@"; do
    if gimp_gone || [ "$(date +%s)" -ge $deadline ]; then "$@"; return; fi
    sleep 0.2
  done
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
dialog_open() { window=$(visible '^Band Mirror$'); [ -n "$window" ]; }
# GIMP's window title starts with "*" while the image differs from its last clean state.
titled() { [ -n "$(visible "$1")" ]; }
keys() { xdotool windowfocus --sync "$1" && shift && xdotool key --delay 100 "$@"; }
# The next dialog: its step has started, so the one before is done. Closed, it is done when its
# plug-in process has ended (X may give the next dialog the same window id).
next_dialog() {
  wait_for 300 dialog_open || give_up "no Band Mirror dialog for $1"
  plug_in=$(xdotool getwindowpid "$window") || give_up "the dialog names no process"
}
plug_in_ended() { ! running $plug_in; }
close_dialog() {
  keys "$window" "$@" || give_up "cannot type in the dialog"
  wait_for 300 plug_in_ended || give_up "the plug-in still runs after $*"
}

# a: mnemonics, as a user's keyboard does: Alt+V ticks the box, Alt+S goes to the band size's
# number (its text selected), Tab leaves it so that the number is taken, Alt+O is OK.
next_dialog a
keys "$window" alt+v alt+s ctrl+a || give_up "cannot type in the dialog"
xdotool type --delay 100 24
close_dialog Tab alt+o

next_dialog b
wait_for 120 titled '^\*a\.png-' || fail "a's title has no \"*\" after the run: no undo step"
image=$(visible '^\*?a\.png-')
[ -n "$image" ] || give_up "no window of a"
keys "$image" ctrl+z || give_up "cannot type in a's window"
wait_for 120 titled '^a\.png-' || fail "one Ctrl+Z did not take a back to its clean state (title: $(xdotool getwindowname "$image"))"
close_dialog alt+o

next_dialog c
close_dialog alt+v alt+c

wait_for 300 gimp_gone ||
  give_up "GIMP did not quit after the last step"
wait $gimp_pid || fail "GIMP exited with $?"
grep -v -e 'theme engine' -e '^$' "$work/gimp.log" | sed 's/^/gimp: /'

"$reference" compare "$work/a.png" "$work/a-dialog.png" 1 24 || fail "the dialog's run on a"
"$reference" unchanged "$work/a.png" "$work/a-undone.png" || fail "a after one Ctrl+Z"
"$reference" compare "$work/b.png" "$work/b-reshown.png" 1 24 || fail "the dialog did not open with the last values"
"$reference" unchanged "$work/c.png" "$work/c-cancelled.png" || fail "Cancel changed c"
"$reference" compare "$work/d.png" "$work/d-repeated.png" 1 24 || fail "Repeat after the Cancel"
[ $status -eq 0 ] && echo "PASS"
exit $status
