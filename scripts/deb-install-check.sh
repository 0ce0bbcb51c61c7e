#!/bin/sh
# The .deb on a fresh Debian 12: a throwaway root (debootstrap's minbase, made once under the
# build tree) with ffmpeg, melt and GStreamer's frei0r elements, where apt installs the package
# and each host must find the filter with no variable set; then apt removes it again, and the
# root must hold exactly the files it held before. Needs root and a Debian mirror.
# Usage: deb-install-check.sh DEB [ROOT]   (make package-install-check)
set -eu
deb=$(readlink -f "$1")
root=$(readlink -m "${2:-build/deb-install-root}")
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "deb-install-check.sh needs root (debootstrap, chroot)" >&2; exit 2; }

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"; }

if [ ! -f "$root/.hosts-ready" ]; then
  rm -rf "$root"
  debootstrap --variant=minbase bookworm "$root" "$mirror"
  in_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq --no-install-recommends \
    ffmpeg frei0r-plugins melt gstreamer1.0-tools gstreamer1.0-plugins-bad gstreamer1.0-plugins-base
  touch "$root/.hosts-ready"
fi

mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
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

DEBIAN_FRONTEND=noninteractive in_root apt-get remove -y -q bandmirror-frei0r || fail "apt-get remove failed"
in_root dpkg -s bandmirror-frei0r 2>/dev/null | grep -q '^Status: install' && fail "still installed"
rm -f "$root/tmp/$name"
snapshot >"$root/tmp/after"
diff "$root/tmp/before" "$root/tmp/after" || fail "the root's files differ after apt-get remove (above)"
[ $status -eq 0 ] && echo "installed, found by ffmpeg, melt and GStreamer, removed without a trace: $name"
exit $status
