#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds the .deb of a build tree into SCRATCH (made empty first) and unpacks it into
# SCRATCH/root, with SCRATCH/editors showing the unpacked descriptions in the source tree's
# layout (kdenlive/, shotcut/), as the editor tests take them.
# Usage: unpack_deb.sh SCRATCH BUILD_DIR CONTROL_FILE BUILD_DEB_SCRIPT
set -eu
scratch=$1
rm -rf "$scratch"
deb=$("$4" "$2" "$3" "$scratch")
dpkg-deb -x "$deb" "$scratch/root"
mkdir "$scratch/editors"
ln -s "$scratch/root/usr/share/kdenlive/effects" "$scratch/editors/kdenlive"
ln -s "$scratch/root/usr/share/shotcut/qml/filters" "$scratch/editors/shotcut"
