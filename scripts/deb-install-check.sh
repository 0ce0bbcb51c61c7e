#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The .deb on a fresh Debian 12: a throwaway root (debootstrap's minbase, made once under the
# build tree) with ffmpeg, melt, GStreamer's frei0r elements, Kdenlive and Shotcut, where apt
# installs the package and each host and editor must find the effect with no variable set;
# then apt removes it again, the editors must no longer find it, and the root must hold
# exactly the files it held before. Needs root and a Debian mirror.
# Usage: deb-install-check.sh DEB CLIP_CHECK [ROOT]   (make package-install-check)
set -eu
deb=$(readlink -f "$1")
clip_check=$(readlink -f "$2")
root=$(readlink -m "${3:-build/deb-install-root}")
here=$(cd "$(dirname "$0")" && pwd)
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "deb-install-check.sh needs root (debootstrap, chroot)" >&2; exit 2; }

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }

if [ ! -f "$root/.ready" ]; then
  rm -rf "$root"
  debootstrap --variant=minbase bookworm "$root" "$mirror"
  in_root apt-get update -qq
  # The editors' checks run them in a desktop of their own (Xvfb, a D-Bus bus, xdotool).
  DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq --no-install-recommends \
    ffmpeg frei0r-plugins melt gstreamer1.0-tools gstreamer1.0-plugins-bad gstreamer1.0-plugins-base \
    kdenlive shotcut xvfb xauth dbus libglib2.0-bin xdotool python3
  touch "$root/.ready"
fi

mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
# The editors' own checks (tests/editors), and Shotcut as installed.
rm -rf "$root/tmp/editors"
cp -r "$here/../tests/editors" "$root/tmp/editors"
cp "$clip_check" "$root/tmp/editors/clip_check"
cat >"$root/tmp/editors/shotcut_installed.sh" <<'SH'
#!/bin/sh
# Shotcut as installed: its log must say that it added the Band Mirror filter.
rm -rf /tmp/shotcut-appdata
shotcut --appdata /tmp/shotcut-appdata >/tmp/shotcut.out 2>&1 &
pid=$!
i=0
until grep -q '<MainWindow::open>' /tmp/shotcut-appdata/shotcut-log.txt 2>/dev/null || [ $i -ge 180 ]; do
  sleep 0.5
  i=$((i + 1))
done
kill $pid
wait $pid 2>/dev/null
grep -qF 'added filter "Band Mirror"' /tmp/shotcut-appdata/shotcut-log.txt
SH
chmod +x "$root/tmp/editors/shotcut_installed.sh"
# Kdenlive adds the effect to a clip and saves its key-framed band size with no description of
# the user's (the check's no-description mode): only the package's can serve. The check points
# MLT at /usr/lib/frei0r-1, which is MLT's own default folder.
kdenlive_finds_it() {
  in_root sh -c 'EDITOR_TEST_MODE=no-description /tmp/editors/kdenlive_effect_test.sh /tmp/kdenlive-check \
    /usr/lib/frei0r-1 /nonexistent /tmp/editors/clip_check' >>"$root/tmp/editors.log" 2>&1
}
shotcut_finds_it() {
  in_root /tmp/editors/gui_session.sh /tmp/shotcut-home /tmp/editors/shotcut_installed.sh >>"$root/tmp/editors.log" 2>&1
}
# Everything but what apt and dpkg keep about themselves, and the scratch folders.
snapshot() {
  in_root find / -xdev \( -path /proc -o -path /tmp -o -path /var/log -o -path /var/cache \
    -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /root \) -prune -o -print | LC_ALL=C sort
}
status=0
fail() { echo "FAILED: $*"; status=1; }

snapshot >"$root/tmp/before"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -q --no-install-recommends "/tmp/$name" ||
  fail "apt-get could not install $name"

in_root dpkg -L bandmirror-frei0r | grep -qx /usr/lib/frei0r-1/bandmirror.so || fail "dpkg -L lists no filter"
# Each host with no variable set: ffmpeg renders a frame through it, melt lists it, and
# GStreamer makes an element of it.
in_root ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=s=64x48 -frames:v 1 \
  -vf "format=rgba,frei0r=bandmirror:y|0.1" -f null - || fail "ffmpeg did not load the filter"
in_root melt -query filters | grep -q 'frei0r.bandmirror' || fail "melt does not list frei0r.bandmirror"
in_root gst-inspect-1.0 frei0r | grep -q 'frei0r-filter-band' || fail "GStreamer has no frei0r-filter-band* element"
kdenlive_finds_it || fail "Kdenlive did not add and save the effect (see $root/tmp/editors.log)"
shotcut_finds_it || fail "Shotcut did not add the Band Mirror filter (see $root/tmp/editors.log)"

DEBIAN_FRONTEND=noninteractive in_root apt-get remove -y -q bandmirror-frei0r || fail "apt-get remove failed"
in_root dpkg -s bandmirror-frei0r 2>/dev/null | grep -q '^Status: install' && fail "still installed"
kdenlive_finds_it && fail "Kdenlive still adds the effect after the package is removed"
shotcut_finds_it && fail "Shotcut still adds the filter after the package is removed"
rm -f "$root/tmp/$name"
snapshot >"$root/tmp/after"
diff "$root/tmp/before" "$root/tmp/after" || fail "the root's files differ after apt-get remove (above)"
[ $status -eq 0 ] && echo "installed, found by ffmpeg, melt, GStreamer, Kdenlive and Shotcut, removed without a trace: $name"
exit $status
