#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The screenshots' check on copies of the web page's screenshot, each with one fault: stamped
# with another version, not stamped, and its footer's version painted over (the stamp right).
# It must fail on each with its reason.
# Usage: screenshot_versions_faults.sh CHECK PNG_TEXT VERSION WEB_PAGE_PNG
set -u
check=$1 png_text=$2 version=$3 shot=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# expect_fault NAME PATTERN: the check on $work/web-page.png fails, and a line of it matches PATTERN.
expect_fault() {
  out=$(python3 "$check" "$version" "$work" web-page.png:shown)
  status=$?
  if [ "$status" -ne 1 ] || ! printf '%s\n' "$out" | grep -qE "$2"; then
    printf '%s: the check ended with %s and said:\n%s\n' "$1" "$status" "$out"
    fail=1
  else
    echo "$1: named"
  fi
}

box=$(python3 "$png_text" read "$shot" | sed -n 's/^Band Mirror version shown at=//p')
[ -n "$box" ] || { echo "$shot has no box where it shows its version"; exit 1; }

cp "$shot" "$work/web-page.png"
python3 - "$work/web-page.png" "$(dirname "$png_text")" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
import png_text
png_text.write_text(sys.argv[1], {png_text.VERSION: "0.9.0"})
PY
expect_fault "stamped 0.9.0" "^web-page.png: taken at 0.9.0, not $version"

convert "$shot" -strip "$work/web-page.png"
expect_fault "not stamped" "^web-page.png: taken at no recorded version"

# The box's background over the whole footer, then the stamps put back.
x=${box%%,*} rest=${box#*,}
y=${rest%%,*} rest=${rest#*,}
w=${rest%%,*} h=${rest#*,}
convert "$shot" -fill "$(convert "$shot" -format "%[pixel:p{$((x + w - 1)),$((y + h - 1))}]" info:)" \
  -draw "rectangle $x,$y $((x + w)),$((y + h))" "$work/web-page.png"
python3 - "$shot" "$work/web-page.png" "$(dirname "$png_text")" <<'PY'
import sys
sys.path.insert(0, sys.argv[3])
import png_text
png_text.write_text(sys.argv[2], png_text.read_text(sys.argv[1]))
PY
expect_fault "version painted over" "^web-page.png: the picture shows no version"
exit $fail
