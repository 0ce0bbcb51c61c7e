#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# gui_session.sh HOME_DIR COMMAND [ARG...]: runs COMMAND as a new user of a desktop of its own,
# with HOME_DIR (made empty first) as its home, a virtual display (Xvfb) and a private D-Bus
# session bus, and stops exactly the display and the bus it started, by their process ids.
# Sockets live in a short folder under /tmp: a Unix socket path holds at most 107 bytes, and
# with a longer one Kdenlive opens no project. GUI_SCREEN overrides the screen (WxHxDEPTH).
# GUI_KEEP_HOME=1 keeps what HOME_DIR holds, for a test whose steps run in sessions one after
# another in one home. COMMAND's exit status is the script's.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 HOME_DIR COMMAND [ARG...]" >&2; exit 2; }
home=$1
shift
for program in Xvfb dbus-daemon; do
  command -v "$program" >/dev/null 2>&1 ||
    { echo "$program is not installed (scripts/setup.sh installs xvfb and dbus)" >&2; exit 1; }
done

runtime=$(mktemp -d /tmp/gui.XXXXXX)
xvfb_pid='' bus_pid=''
stop() {
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && while kill -0 "$xvfb_pid" 2>/dev/null; do sleep 0.1; done
  rm -rf "$runtime"
}
trap stop EXIT
trap 'exit 130' INT TERM

[ "${GUI_KEEP_HOME:-}" = 1 ] || rm -rf "$home"
mkdir -p "$home"
chmod 700 "$runtime"

# -displayfd reports the display number once the server listens, so no number is guessed.
Xvfb -displayfd 3 -screen 0 "${GUI_SCREEN:-1600x1000x24}" -nolisten tcp 3>"$runtime/display" \
  </dev/null >"$runtime/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
# A minute: on a machine busy with builds, the server may take far longer than its usual 0.1 s.
while [ ! -s "$runtime/display" ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$runtime/display" ] || { echo "Xvfb did not start:" >&2; cat "$runtime/xvfb.log" >&2; exit 1; }

export DISPLAY=":$(cat "$runtime/display")"
export HOME="$home"
export XDG_RUNTIME_DIR="$runtime" TMPDIR="$runtime"
export XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
unset XDG_CONFIG_DIRS SESSION_MANAGER 2>/dev/null || true

# After the exports: services the bus starts on demand take its environment, and must live in
# this desktop too, not in the real home.
dbus-daemon --session --fork --address="unix:path=$runtime/bus" --print-pid=4 4>"$runtime/bus.pid" \
  </dev/null >/dev/null 2>&1
bus_pid=$(cat "$runtime/bus.pid")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$runtime/bus"

status=0
"$@" || status=$?
exit $status
