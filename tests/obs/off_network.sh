#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# off_network.sh COMMAND [ARG...]: COMMAND in a network namespace of its own with only loopback
# up, and OBS_TEST_ISOLATED=1: OBS reaches for the network at start and obs-websocket listens on
# every interface. As root through unshare -n; otherwise in an unprivileged user and network
# namespace where the kernel allows one; where it does not, COMMAND runs as it is.
# Run it inside gui_session.sh, never around it: Xvfb -displayfd tells a free display number by
# the servers' abstract sockets, which a network namespace hides, so a server started inside one
# could take the number of a server outside it and replace its socket in /tmp/.X11-unix. From
# inside, X clients reach the display through that socket file.
set -eu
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
