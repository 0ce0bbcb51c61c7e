#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The frei0r filter's .deb: what every package must be (deb_checks.sh), Depends on the C and
# C++ runtimes and Suggests of the editors and hosts, the filter exporting only the frei0r
# entry points.
# Usage: check_deb.sh DEB EXPECTED_FILE_LIST VERSION
set -u
. "$(dirname "$0")/deb_checks.sh"
deb_open "$1" bandmirror-frei0r "$3" "$2"
for lib in libc6 libstdc++6; do
  field Depends | tr ',' '\n' | grep -q "^ *$lib (>= " || fail "Depends has no versioned $lib: $(field Depends)"
done
for editor in kdenlive shotcut pitivi ffmpeg melt; do
  field Suggests | tr ',' '\n' | grep -qx " *$editor" || fail "Suggests has no $editor: $(field Suggests)"
done
deb_plugin "$tree/usr/lib/frei0r-1/bandmirror.so" f0r_
deb_close
