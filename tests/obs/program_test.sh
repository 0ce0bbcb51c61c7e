#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# program_test.sh MODE SCRATCH GUI_SESSION TEST_SCRIPT SOURCE_DIR BUILD_DIR PNG_CHECK: runs the
# OBS test script in a desktop of its own (gui_session.sh: display, D-Bus, HOME). OBS reaches
# for the network at start and obs-websocket listens on every interface: as root, the whole
# desktop, OBS and its client run in a network namespace of their own with only loopback up.
# Not root: an unprivileged user and network namespace where the kernel allows one; where it
# does not, OBS stays on the machine's network and obs-websocket asks for a random password.
set -eu
mode=$1 scratch=$2 session=$3 script=$4
shift 4
rm -rf "$scratch"
mkdir -p "$scratch"
set -- "$session" "$scratch/home" /usr/bin/python3 "$script" "$mode" "$scratch" "$@"
isolate=''
if [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
  isolate='unshare -n'
elif unshare -r -n true 2>/dev/null; then
  isolate='unshare -r -n'
fi
if [ -n "$isolate" ]; then
  # shellcheck disable=SC2016,SC2086
  exec $isolate sh -c 'ip link set lo up && OBS_TEST_ISOLATED=1 exec "$@"' sh "$@"
fi
exec "$@"
