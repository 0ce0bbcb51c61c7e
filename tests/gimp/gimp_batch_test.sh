#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# gimp_batch_test.sh MODE SCRATCH PNG_REFERENCE PLUG_IN_DIR GEGL_DIR: Debian's GIMP 2.10 headless
# (gimp-console -i, Script-Fu batch commands) in the scratch home that gui_session.sh gives it,
# with the plug-in's folder on GIMP's plug-in-path (a gimprc in that home) and the operation's on
# GEGL_PATH beside GEGL's own modules.
#   normal:  the procedure under Filters/Distorts; every result the engine's, at 8 and 16 bits,
#            in 32-bit float, on grey, with a selection, from the stored last values (Repeat);
#            wrong arguments answered as calling errors while GIMP runs on.
#   absent:  neither folder given: Script-Fu does not know plug-in-band-mirror.
#   no-op:   the plug-in without the operation: it says GEGL has no bandmirror:band-mirror.
#   installed SOURCE_DIR BUILD_DIR: make install-gimp-files into this home, nothing pointed at:
#            GIMP and gegl find both, one case is the engine's; make uninstall-gimp takes them out.
set -u
# GIMP writes its messages and titles in the locale's charset: without a UTF-8 locale (a fresh
# machine's root shell has none) the menu label's "…" comes out as "?".
export LC_ALL=C.UTF-8
mode=$1 scratch=$2 reference=$3 plug_ins=$4 gegl_dir=$5 source_dir=${6:-} build_dir=${7:-}
here=$(cd "$(dirname "$0")" && pwd)
system_gegl=$(pkg-config --variable=pluginsdir gegl-0.4)
command -v gimp-console >/dev/null || { echo "FAIL: no gimp-console (scripts/setup.sh installs gimp)"; exit 1; }
rm -rf "$scratch/work"
mkdir -p "$scratch/work"
work=$scratch/work
gimp_dir=$XDG_CONFIG_HOME/GIMP/2.10
mkdir -p "$gimp_dir"
case $mode in
  normal|no-op) printf '(plug-in-path "${gimp_dir}/plug-ins:${gimp_plug_in_dir}/plug-ins:%s")\n' "$plug_ins" >"$gimp_dir/gimprc" ;;
esac
[ "$mode" = normal ] && export GEGL_PATH="$system_gegl:$gegl_dir"
if [ "$mode" = installed ]; then
  make --no-print-directory -C "$source_dir" install-gimp-files BUILD="$build_dir" >/dev/null || { echo "FAIL: make install-gimp-files"; exit 1; }
  installed_files="$XDG_DATA_HOME/gegl-0.4/plug-ins/band-mirror.so $gimp_dir/plug-ins/band-mirror/band-mirror"
  for file in $installed_files; do [ -f "$file" ] || { echo "FAIL: make install-gimp-files put no $file"; exit 1; }; done
  gegl --exists bandmirror:band-mirror || fail "gegl does not find the installed operation"
fi
status=0
fail() { echo "FAIL: $*"; status=1; }

"$reference" make "$work/rgb8.png" 321 241 8 3 1 && "$reference" make "$work/rgb16.png" 321 241 16 3 2 &&
  "$reference" make "$work/rgba16.png" 600 400 16 4 3 && "$reference" make "$work/gray8.png" 321 241 8 1 4 ||
  { echo "FAIL: cannot make the pictures"; exit 1; }

# One case a line: name, input, run mode, vertical, band size, precision (#f: the file's), selection
# x y w h. The selections are on opaque pictures: GIMP merges through a selection in float, and
# where alpha is low that puts 16-bit colours a few steps off (GIMP's own arithmetic, not ours).
cat >"$work/cases" <<CASES
rows8 rgb8 RUN-NONINTERACTIVE 0 10 #f 0 0 0 0
columns8 rgb8 RUN-NONINTERACTIVE 1 70 #f 0 0 0 0
columns16 rgb16 RUN-NONINTERACTIVE 1 3 #f 0 0 0 0
rows16alpha rgba16 RUN-NONINTERACTIVE 0 100 #f 0 0 0 0
columns_float rgb16 RUN-NONINTERACTIVE 1 10 PRECISION-FLOAT-GAMMA 0 0 0 0
rows_float_alpha rgba16 RUN-NONINTERACTIVE 0 2 PRECISION-FLOAT-GAMMA 0 0 0 0
rows_gray gray8 RUN-NONINTERACTIVE 0 2 #f 0 0 0 0
selection rgb8 RUN-NONINTERACTIVE 0 10 #f 37 51 180 101
selection_columns rgb16 RUN-NONINTERACTIVE 1 21 #f 200 13 111 150
select_all rgb16 RUN-NONINTERACTIVE 1 21 #f 0 0 321 241
repeat rgb8 RUN-WITH-LAST-VALS 0 0 #f 0 0 0 0
CASES

# Each batch command runs in a Script-Fu of its own: each loads the steps first.
load="(load \"$here/band_mirror_cases.scm\")"
set -- -i -d -f
if [ "$mode" = normal ]; then
  set -- "$@" -b "(begin $load (band-mirror-menus))"
  while read -r name in run vertical size precision x y w h; do
    [ "$name" = repeat ] && set -- "$@" -b "(begin $load (band-mirror-store-last 1 70))"
    set -- "$@" -b "(begin $load (band-mirror-case \"$work/$in.png\" \"$work/$name.png\" $run $vertical $size $precision $x $y $w $h))"
  done <"$work/cases"
  # Wrong calls: a band size outside 2..100, a vertical that is neither 0 nor 1, a drawable that
  # does not exist, one argument too few. Then GIMP must still be there to run one more case.
  for arguments in "0 1" "0 101" "2 10" "0"; do
    set -- "$@" -b "(begin $load (band-mirror-call \"$work/rgb8.png\" $arguments))"
  done
  set -- "$@" -b "(let ((image (car (gimp-image-new 8 8 RGB)))) (plug-in-band-mirror RUN-NONINTERACTIVE image 99999 0 10))" \
    -b "(begin $load (band-mirror-case \"$work/rgb8.png\" \"$work/after_errors.png\" RUN-NONINTERACTIVE 0 10 #f 0 0 0 0))"
else
  set -- "$@" -b "(begin $load (band-mirror-case \"$work/rgb8.png\" \"$work/rows8.png\" RUN-NONINTERACTIVE 0 10 #f 0 0 0 0))"
fi
# The batch interpreter's own end: GIMP quits and its exit is the program's.
gimp-console "$@" -b '(gimp-quit 0)' </dev/null >"$work/gimp.log" 2>&1
gimp_status=$?
sed 's/^/gimp: /' "$work/gimp.log"
[ $gimp_status -eq 0 ] || fail "GIMP exited with $gimp_status"

case $mode in
  installed)
    "$reference" compare "$work/rgb8.png" "$work/rows8.png" 0 10 || fail "the installed plug-in's result"
    make --no-print-directory -C "$source_dir" uninstall-gimp >/dev/null || fail "make uninstall-gimp"
    for file in $installed_files; do [ ! -e "$file" ] || fail "make uninstall-gimp left $file"; done
    [ ! -e "$gimp_dir/plug-ins/band-mirror" ] || fail "make uninstall-gimp left the plug-in's folder"
    gegl --exists bandmirror:band-mirror && fail "gegl still finds the operation after make uninstall-gimp"
    [ $status -eq 0 ] && echo "PASS"
    exit $status ;;
  absent)
    grep -q 'unbound variable: plug-in-band-mirror' "$work/gimp.log" ||
      fail "GIMP ran plug-in-band-mirror with no plug-in given"
    [ $status -eq 0 ] && echo "plug-in-band-mirror is unknown to GIMP"
    exit $status ;;
  no-op)
    grep -q 'GEGL has no operation bandmirror:band-mirror' "$work/gimp.log" ||
      fail "the plug-in ran without the operation, or said nothing"
    [ $status -eq 0 ] && echo "without the operation the plug-in says GEGL has no bandmirror:band-mirror"
    exit $status ;;
esac

grep -q 'procedure plug-in-band-mirror in <Image>/Filters/Distorts/Band Mirror…' "$work/gimp.log" ||
  fail "gimp-plugins-query does not list plug-in-band-mirror under <Image>/Filters/Distorts"
while read -r name in run vertical size precision x y w h; do
  [ "$name" = repeat ] && vertical=1 size=70
  if [ "$w" -gt 0 ]; then "$reference" compare "$work/$in.png" "$work/$name.png" "$vertical" "$size" "$x" "$y" "$w" "$h"
  else "$reference" compare "$work/$in.png" "$work/$name.png" "$vertical" "$size"; fi || fail "case $name"
done <"$work/cases"
for message in "band-size 1 is not between 2 and 100" "band-size 101 is not between 2 and 100" "vertical is 0 or 1, not 2" \
               "invalid ID for argument 'drawable'" "Invalid number of arguments for plug-in-band-mirror"; do
  grep -F "$message" "$work/gimp.log" | grep -qi "error" || fail "no calling error saying: $message"
done
"$reference" compare "$work/rgb8.png" "$work/after_errors.png" 0 10 || fail "GIMP did not run on after the wrong calls"
[ $status -eq 0 ] && echo "PASS"
exit $status
