# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Shared by the editor checks: sourced with DIR SO_DIR EDITOR_FILES CLIP_CHECK as $1..$4 and
# EDITOR_TEST_MODE set by run_check.sh. Status 1 is the check's own failure; 2 is a run that
# could not be made (a missing program, a broken setup), never taken for a failed check.
set -eu
dir=$1 so_dir=$2 editor_files=$3 clip_check=$4
mode=${EDITOR_TEST_MODE:-normal}
here=$(cd "$(dirname "$0")" && pwd)

check_failed() { echo "FAILED: $*" >&2; exit 1; }
setup_failed() { echo "cannot run: $*" >&2; exit 2; }

# require PROGRAM PACKAGE: the editor or tool is there, or the test says what to install.
require() {
  command -v "$1" >/dev/null 2>&1 ||
    setup_failed "$1 is not installed: apt-get install --no-install-recommends $2 (scripts/setup.sh does)"
}

# The filter of this build only: never one installed for the user or the system. The negative
# control without the .so points MLT at a folder with one stock frei0r filter instead, so that
# it differs from the check in the one file: with no frei0r filter at all, Kdenlive stops at
# start on a warning that frei0r is missing.
stock_frei0r=/usr/lib/frei0r-1/invert0r.so
plugin_dir() {
  if [ "$mode" = no-so ]; then
    [ -f "$stock_frei0r" ] || setup_failed "no $stock_frei0r: apt-get install frei0r-plugins (scripts/setup.sh does)"
    mkdir -p "$dir/no-plugin"
    ln -sf "$stock_frei0r" "$dir/no-plugin/"
    echo "$dir/no-plugin"
  else
    echo "$so_dir"
  fi
}
export MLT_FREI0R_PLUGIN_PATH="$(plugin_dir)"
export FREI0R_PATH="$MLT_FREI0R_PLUGIN_PATH"

# The clip every host renders (tests/reference/editor_clip.h): its width, height and frames.
clip_shape=$("$clip_check" shape) || setup_failed "$clip_check does not run"
clip_width=${clip_shape%% *} clip_frames=${clip_shape##* }
clip_rows=${clip_shape#* } clip_rows=${clip_rows% *}

# make_clip: $dir/in.rgba (the frames compared) and $dir/in.nut (the same frames as the editors
# read them), the clip at 25 frames a second. EDITOR_CLIP=testsrc2 takes ffmpeg's test picture
# instead, for pictures people look at, at WIDTH HEIGHT if given (Kdenlive keeps even sizes only).
make_clip() {
  require ffmpeg ffmpeg
  width=${1:-$clip_width} rows=${2:-$clip_rows}
  if [ "${EDITOR_CLIP:-}" = testsrc2 ]; then
    # testsrc2 (in YUV 4:2:0) comes only in even sizes: a larger one, cropped in RGBA.
    ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "testsrc2=size=$((width + 1))x$((rows + 1)):rate=25" \
      -vf "format=rgba,crop=$width:$rows:0:0" -frames:v "$clip_frames" -f rawvideo -pix_fmt rgba "$dir/in.rgba" ||
      setup_failed "ffmpeg could not make the test picture"
  else
    "$clip_check" clip "$dir/in.rgba"
  fi
  ffmpeg -hide_banner -loglevel error -nostdin -y -f rawvideo -pix_fmt rgba -s "${width}x$rows" -r 25 \
    -i "$dir/in.rgba" -c:v rawvideo "$dir/in.nut" || setup_failed "ffmpeg could not wrap the clip"
}

# compare_render RENDER: every frame of the raw rgba RENDER against the reference of in.rgba,
# at the clip's direction and band sizes.
compare_render() {
  "$clip_check" compare "$dir/in.rgba" "$1"
}

# fill_template TEMPLATE OUT: the fixture with @DIR@ as this run's folder.
fill_template() {
  case $dir in *'|'* | *'&'* | *'\'*) setup_failed "the build folder's name holds | & or \\" ;; esac
  sed "s|@DIR@|$dir|g" "$1" >"$2"
}

# wait_for SECONDS COMMAND...: polls COMMAND twice a second until it succeeds; 1 on time out.
wait_for() {
  limit=$(($1 * 2))
  shift
  n=0
  until "$@"; do
    n=$((n + 1))
    [ $n -lt $limit ] || return 1
    sleep 0.5
  done
}

# stop_pid PID: asks the program to end, then ends it, and waits for it either way.
stop_pid() {
  kill "$1" 2>/dev/null || return 0
  wait_for 10 sh -c "! kill -0 $1 2>/dev/null" || kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

mkdir -p "$dir"

# shotcut_tree TREE: a copy of Shotcut's installed tree at TREE: its program (a copy, as it finds
# its filters beside the real path of the running binary, ../share/shotcut/qml/filters), links
# to every stock file, and the Band Mirror folder among the filters unless the run is the
# control without the description. A bandmirror folder installed among Shotcut's own is left
# out: the tree holds only the copy under test. Prints the program's path.
shotcut_tree() {
  require shotcut shotcut
  bin=$(readlink -f "$(command -v shotcut)")
  stock=$(dirname "$(dirname "$bin")")/share/shotcut
  [ -d "$stock/qml/filters" ] || setup_failed "Shotcut's filters are not in $stock/qml/filters"
  rm -rf "$1"
  mkdir -p "$1/bin" "$1/share/shotcut/qml/filters"
  cp "$bin" "$1/bin/shotcut"
  for entry in "$stock"/*; do [ "${entry##*/}" = qml ] || ln -s "$entry" "$1/share/shotcut/"; done
  for entry in "$stock"/qml/*; do [ "${entry##*/}" = filters ] || ln -s "$entry" "$1/share/shotcut/qml/"; done
  for entry in "$stock"/qml/filters/*; do [ "${entry##*/}" = bandmirror ] || ln -s "$entry" "$1/share/shotcut/qml/filters/"; done
  [ "$mode" = no-description ] || cp -r "$editor_files/shotcut/bandmirror" "$1/share/shotcut/qml/filters/"
  echo "$1/bin/shotcut"
}

# melt_render PROJECT OUT: the project's frames, as many as the clip has, as raw RGBA, as the
# editors' own exports run MLT; a failed run is the check's failure (melt itself is required).
melt_render() {
  require melt melt
  melt -silent "$1" out=$((clip_frames - 1)) -consumer "avformat:$2" f=rawvideo vcodec=rawvideo pix_fmt=rgba an=1 \
    real_time=0 >"$2.log" 2>&1 || check_failed "melt could not render $1 (see $2.log)"
}
