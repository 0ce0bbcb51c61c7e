#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# program_test.sh MODE SCRATCH GUI_SESSION TEST_SCRIPT SOURCE_DIR BUILD_DIR PNG_CHECK: runs the
# OBS test script in a desktop of its own (gui_session.sh: display, D-Bus, HOME). OBS reaches
# for the network at start and obs-websocket listens on every interface: as root, the whole
# desktop, OBS and its client run in a network namespace of their own with only loopback up.
set -eu
mode=$1 scratch=$2 session=$3 script=$4
shift 4
rm -rf "$scratch"
mkdir -p "$scratch"
if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
  # shellcheck disable=SC2016
  exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh \
    "$session" "$scratch/home" /usr/bin/python3 "$script" "$mode" "$scratch" "$@"
fi
exec "$session" "$scratch/home" /usr/bin/python3 "$script" "$mode" "$scratch" "$@"
