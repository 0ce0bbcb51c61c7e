#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# program_test.sh MODE SCRATCH GUI_SESSION TEST_SCRIPT SOURCE_DIR BUILD_DIR PNG_CHECK: runs the
# OBS test script in a desktop of its own (gui_session.sh: display, D-Bus, HOME), and in it off
# the network (off_network.sh): OBS and its client in a namespace with only loopback. Where no
# namespace can be had, OBS stays on the machine's network and obs-websocket asks for a random
# password.
set -eu
mode=$1 scratch=$2 session=$3 script=$4
shift 4
rm -rf "$scratch"
mkdir -p "$scratch"
exec "$session" "$scratch/home" "$(dirname "$0")/off_network.sh" /usr/bin/python3 "$script" "$mode" "$scratch" "$@"
