#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The OpenFX plug-in's .deb: what every package must be (deb_checks.sh), the bundle in
# /usr/OFX/Plugins where the hosts look (the file list), and its binary exporting only the two
# OpenFX entry points.
# Usage: check_ofx_deb.sh DEB EXPECTED_FILE_LIST VERSION
set -u
. "$(dirname "$0")/deb_checks.sh"
deb_open "$1" bandmirror-ofx "$3" "$2"
deb_plugin "$tree/usr/OFX/Plugins/BandMirror.ofx.bundle/Contents/Linux-x86-64/BandMirror.ofx" OfxGet
[ "$(nm -D --defined-only "$tree/usr/OFX/Plugins/BandMirror.ofx.bundle/Contents/Linux-x86-64/BandMirror.ofx" | awk '{print $3}' | LC_ALL=C sort | tr '\n' ' ')" = "OfxGetNumberOfPlugins OfxGetPlugin " ] ||
  fail "the binary does not export both OfxGetNumberOfPlugins and OfxGetPlugin"
deb_close
