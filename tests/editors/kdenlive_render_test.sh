#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# A project Kdenlive saved, with the band size key-framed from 10 px on frame 0 to 70 px on the
# last frame (11) and vertical bands over the clip every host renders, rendered as Kdenlive
# renders it (kdenlive_render running melt on the project with a consumer added, as its render
# dialog writes it) and by melt alone: every frame of both equals the reference at the sizes
# MLT's interpolation gives.
. "$(dirname "$0")/lib.sh"

if [ "${IN_GUI_SESSION:-}" != 1 ]; then
  require kdenlive_render kdenlive
  require melt melt
  require python3 python3
  make_clip
  fill_template "$here/kdenlive_keyframes.kdenlive" "$dir/project.kdenlive"
  python3 - "$dir/project.kdenlive" "$dir/render-job.mlt" "$dir/kdenlive_render.rgba" "$((clip_frames - 1))" <<'PY'
import sys
import xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
consumer = ET.Element('consumer', {
    'mlt_service': 'avformat', 'target': sys.argv[3], 'in': '0', 'out': sys.argv[4], 'f': 'rawvideo',
    'vcodec': 'rawvideo', 'pix_fmt': 'rgba', 'an': '1', 'real_time': '-1'})
tree.getroot().insert(1, consumer)  # after the profile, where Kdenlive puts it
tree.write(sys.argv[2], encoding='utf-8', xml_declaration=True)
PY
  # melt loads MLT's qtblend, the compositing of Kdenlive's tracks, only with a display.
  IN_GUI_SESSION=1 exec "$here/gui_session.sh" "$dir/home" "$0" "$@"
fi

compare() {
  echo "$1:"
  compare_render "$2" || failed="$failed $1"
}
failed=''
QT_QPA_PLATFORM=offscreen kdenlive_render "$(command -v melt)" "$dir/render-job.mlt" "$dir/kdenlive_render.rgba" \
  >"$dir/kdenlive_render.log" 2>&1 || check_failed "kdenlive_render failed (see $dir/kdenlive_render.log)"
compare kdenlive_render "$dir/kdenlive_render.rgba"
melt -silent "$dir/project.kdenlive" out=$((clip_frames - 1)) -consumer "avformat:$dir/melt.rgba" f=rawvideo vcodec=rawvideo \
  pix_fmt=rgba an=1 real_time=0 >"$dir/melt.log" 2>&1 || check_failed "melt failed (see $dir/melt.log)"
compare melt "$dir/melt.rgba"
[ -z "$failed" ] || check_failed "frames differ from the reference:$failed"
