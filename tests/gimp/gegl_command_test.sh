#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# gegl_command_test.sh MODE SCRATCH PNG_REFERENCE GEGL_DIR: Debian's gegl command with the
# operation's folder on GEGL_PATH beside GEGL's own modules, in the scratch home gui_session.sh
# gives it (GEGL makes its user plug-in folder there).
#   normal: gegl --exists and --info know the operation and both properties; every render of
#           the table equals the engine's: both directions, band sizes 2, 3, 10, 70 and 100, at
#           321x241 and 600x400, a 16-bit picture with alpha exactly, in tiles of 16x16 and on
#           one thread and on eight.
#   absent: GEGL_PATH without the folder: gegl does not know the operation.
set -u
mode=$1 scratch=$2 reference=$3 gegl_dir=$4
op=bandmirror:band-mirror
system_gegl=$(pkg-config --variable=pluginsdir gegl-0.4)
command -v gegl >/dev/null || { echo "FAIL: no gegl command (scripts/setup.sh installs gegl)"; exit 1; }
work=$scratch/work
rm -rf "$work"
mkdir -p "$work"
status=0
fail() { echo "FAIL: $*"; status=1; }
"$reference" make "$work/small.png" 321 241 8 3 11 && "$reference" make "$work/large.png" 600 400 8 3 12 &&
  "$reference" make "$work/deep.png" 321 241 16 4 13 || { echo "FAIL: cannot make the pictures"; exit 1; }

if [ "$mode" = absent ]; then
  export GEGL_PATH=$system_gegl
  gegl --exists $op >"$work/exists.log" 2>&1 && fail "gegl --exists knows $op"
  gegl "$work/small.png" -o "$work/out.png" -- $op band-size=10 >"$work/render.log" 2>&1
  cat "$work/render.log"
  grep -q "No such op '$op'" "$work/render.log" || fail "gegl did not say it has no $op"
  [ $status -eq 0 ] && echo "$op is unknown to gegl"
  exit $status
fi

export GEGL_PATH="$system_gegl:$gegl_dir"
gegl --exists $op || fail "gegl --exists does not know $op"
gegl --info $op >"$work/info.txt" 2>&1
cat "$work/info.txt"
grep -Eq '^vertical +\[gboolean\].*\(default: FALSE\)' "$work/info.txt" || fail "--info lists no boolean vertical, off"
grep -Eq '^band-size +\[gint\].*\(default: 10\)' "$work/info.txt" || fail "--info lists no integer band-size of 10"
grep -Eq '^categories +distort' "$work/info.txt" || fail "--info shows another category"

# render NAME IN VERTICAL SIZE [ENV...]: one gegl run and its comparison with the engine.
render() {
  name=$1 in=$2 vertical=$3 size=$4
  shift 4
  flag=false
  [ "$vertical" = 1 ] && flag=true
  env "$@" gegl "$work/$in.png" -o "$work/$name.png" -- $op band-size="$size" vertical=$flag ||
    { fail "gegl failed on $name"; return; }
  "$reference" compare "$work/$in.png" "$work/$name.png" "$vertical" "$size" || fail "$name"
}
for in in small large; do
  for vertical in 0 1; do
    for size in 2 3 10 70 100; do render "$in-$vertical-$size" $in $vertical $size; done
  done
done
render deep-rows deep 0 10
render deep-columns deep 1 3
# Pieces of 16x16 ask for the rows or columns of their own bands, on eight threads or one.
for vertical in 0 1; do
  render tiles-$vertical large $vertical 70 GEGL_TILE_SIZE=16x16 GEGL_THREADS=8
  render one-thread-$vertical large $vertical 21 GEGL_THREADS=1
done
[ $status -eq 0 ] && echo "PASS"
exit $status
