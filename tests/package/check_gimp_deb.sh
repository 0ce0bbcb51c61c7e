#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The GEGL operation's and GIMP plug-in's .deb: what every package must be (deb_checks.sh), the
# operation where Debian's GEGL loads system modules and the plug-in, a program, in a folder of
# its own where Debian's GIMP runs system plug-ins (the file list); the operation exporting
# only GEGL's module entry points.
# Usage: check_gimp_deb.sh DEB EXPECTED_FILE_LIST VERSION
set -u
deb_executables=./usr/lib/gimp/2.0/plug-ins/band-mirror/band-mirror
. "$(dirname "$0")/deb_checks.sh"
deb_open "$1" gimp-band-mirror "$3" "$2"
field Depends | grep -q 'libgegl-0.4-0' || fail "Depends has no libgegl-0.4-0: $(field Depends)"
field Depends | grep -q 'libgimp2.0' || fail "Depends has no libgimp2.0: $(field Depends)"
deb_plugin "$(find "$tree/usr/lib" -name band-mirror.so)" gegl_module_
deb_close
