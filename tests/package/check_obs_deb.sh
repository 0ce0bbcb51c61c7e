#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The OBS filter's .deb: what every package must be (deb_checks.sh), the plug-in where Debian's
# OBS loads system plug-ins and its data where OBS finds that plug-in's data (the file list),
# Depends on the libobs it was built against, once, and the plug-in exporting only OBS's
# module entry points.
# Usage: check_obs_deb.sh DEB EXPECTED_FILE_LIST VERSION LIBOBS_VERSION
set -u
. "$(dirname "$0")/deb_checks.sh"
deb_open "$1" obs-band-mirror "$3" "$2"
libobs=$4
field Depends | tr ',' '\n' | grep -qx " *libobs0 (>= $libobs)" || fail "Depends has no libobs0 (>= $libobs): $(field Depends)"
[ "$(field Depends | tr ',' '\n' | grep -c libobs0)" = 1 ] || fail "Depends names libobs0 more than once: $(field Depends)"
deb_plugin "$(find "$tree/usr/lib" -name band-mirror.so)" obs_module_
deb_close
