#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# hide_installed.sh COMMAND [ARG...]: runs COMMAND where no installed copy of the filter, of its
# descriptions, of the OBS plug-in or of the GEGL operation and GIMP plug-in can be seen (the
# .debs, make install-editors, a user's make install-frei0r, make install-obs or make install-gimp), so that a test sees only the copy it means to test. The hosts and editors look in
# fixed folders besides the ones a test names (ffmpeg's frei0r support falls back to
# ~/.frei0r-1/lib and /usr/lib/frei0r-1, Kdenlive reads every XDG data folder), so the copies
# are hidden, not merely left off a search path: as root, in a private mount namespace,
# each folder that holds one gets an overlay in which the copy is deleted (a whiteout), and
# Flowblade's filters.xml is shown as its package wrote it. Nothing installed: COMMAND runs as
# it is. A copy that cannot be hidden: exit 77, which ctest reports as skipped, with the reason.
set -eu

skip() { echo "skipped: $*"; exit 77; }

# The block make install-editors adds to Flowblade's filters.xml (scripts/flowblade-entry.py).
flowblade_begin='<!-- Band Mirror (bandmirror.so), added by make install-editors -->'
flowblade_end='<!-- end of Band Mirror -->'

# copies: one line a copy, "entry PATH" (a file or folder to delete from view) or "flowblade
# PATH" (a filters.xml holding the entry).
copies() {
  multiarch=$(gcc -print-multiarch 2>/dev/null || true)
  homes=$(printf '%s\n%s\n' "${HOME:-}" "$(getent passwd "$(id -u)" | cut -d: -f6)" | grep . | sort -u)
  for lib in /usr/lib /usr/lib64 /usr/local/lib /usr/local/lib64 /opt/local/lib ${multiarch:+/usr/lib/$multiarch}; do
    echo "entry $lib/frei0r-1/bandmirror.so"
  done
  for home in $homes; do echo "entry $home/.frei0r-1/lib/bandmirror.so"; done
  # OBS loads every plug-in it finds, a system's and a user's alike.
  for lib in /usr/lib /usr/local/lib ${multiarch:+/usr/lib/$multiarch /usr/local/lib/$multiarch}; do
    echo "entry $lib/obs-plugins/band-mirror.so"
  done
  for config in $(printf '%s\n' "${XDG_CONFIG_HOME:-}" $(for home in $homes; do echo "$home/.config"; done) | grep . | sort -u); do
    echo "entry $config/obs-studio/plugins/band-mirror"
    echo "entry $config/GIMP/2.10/plug-ins/band-mirror"
  done
  # GEGL loads every module of its system folder and of each user's gegl-0.4/plug-ins; GIMP
  # runs every plug-in of its system folder and of a user's.
  for lib in /usr/lib /usr/local/lib ${multiarch:+/usr/lib/$multiarch /usr/local/lib/$multiarch}; do
    echo "entry $lib/gegl-0.4/band-mirror.so"
    echo "entry $lib/gimp/2.0/plug-ins/band-mirror"
  done
  shotcut=$(command -v shotcut 2>/dev/null || true)
  data=$( (echo /usr/share /usr/local/share "${XDG_DATA_HOME:-}"
          echo "${XDG_DATA_DIRS:-}" | tr : '\n'
          for home in $homes; do echo "$home/.local/share"; done
          [ -z "$shotcut" ] || dirname "$(dirname "$(readlink -f "$shotcut")")"/share) | tr ' ' '\n' | grep . | sort -u)
  for share in $data; do
    echo "entry $share/kdenlive/effects/frei0r_bandmirror.xml"
    echo "entry $share/shotcut/qml/filters/bandmirror"
    echo "entry $share/obs/obs-plugins/band-mirror"
    echo "entry $share/gegl-0.4/plug-ins/band-mirror.so"
  done
  for share in $data; do
    xml=$share/flowblade/Flowblade/res/filters/filters.xml
    [ -f "$xml" ] && grep -qF "$flowblade_begin" "$xml" && echo "flowblade $xml"
  done
  true
}

# installed: the copies that are there.
installed() {
  copies | while read -r kind path; do
    if [ "$kind" = flowblade ] || [ -e "$path" ] || [ -L "$path" ]; then echo "$kind $path"; fi
  done
}

if [ "${1:-}" != --inside ]; then
  [ $# -ge 1 ] || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }
  found=$(installed)
  [ -n "$found" ] || exec "$@"
  list=$(echo "$found" | cut -d' ' -f2- | tr '\n' ' ')
  [ "$(id -u)" -eq 0 ] || skip "installed copies ($list) can be hidden only as root, in a mount namespace"
  unshare -m true 2>/dev/null || skip "installed copies ($list) need a mount namespace to be hidden, and unshare -m fails"
  scratch=$(mktemp -d /tmp/hide.XXXXXX)
  status=0
  unshare -m --propagation private "$0" --inside "$scratch" "$@" || status=$?
  # The namespace's mounts ended with it: the folder is empty again.
  rmdir "$scratch" 2>/dev/null || true
  exit $status
fi

# In the private namespace: nothing done here reaches the real folders.
scratch=$2
shift 2
mount -t tmpfs -o mode=700 hide "$scratch" || skip "no tmpfs for the overlays in $scratch"
n=0
installed >"$scratch/copies"
while read -r kind path; do
  n=$((n + 1))
  case $kind in
    entry)
      # The whiteout (a 0/0 character device) is made in the overlay's upper folder before the
      # overlay is mounted, so that the real folder is never written.
      parent=$(dirname "$path")
      layer=$scratch/layers/$(echo "$parent" | md5sum | cut -c1-16)
      if [ ! -d "$layer" ]; then
        mkdir -p "$layer/upper" "$layer/work"
        echo "$parent" >>"$scratch/parents"
      fi
      mknod "$layer/upper/$(basename "$path")" c 0 0 || skip "cannot make a whiteout for $path"
      ;;
    flowblade)
      clean=$scratch/filters-$n.xml
      sed "/$flowblade_begin/,/$flowblade_end/d" "$path" >"$clean"
      # Where dpkg knows the file, the copy must be its bytes exactly.
      package=$(dpkg -S "$path" 2>/dev/null | cut -d: -f1 || true)
      sums=/var/lib/dpkg/info/$package.md5sums
      if [ -n "$package" ] && [ -f "$sums" ]; then
        want=$(grep " ${path#/}\$" "$sums" | cut -d' ' -f1)
        [ "$(md5sum <"$clean" | cut -d' ' -f1)" = "$want" ] ||
          skip "$path without the Band Mirror entry differs from $package's own file"
      fi
      mount --bind "$clean" "$path" || skip "cannot show $path without the Band Mirror entry"
      ;;
  esac
done <"$scratch/copies"
if [ -f "$scratch/parents" ]; then
  while read -r parent; do
    layer=$scratch/layers/$(echo "$parent" | md5sum | cut -c1-16)
    mount -t overlay hide -o "lowerdir=$parent,upperdir=$layer/upper,workdir=$layer/work" "$parent" ||
      skip "cannot mount an overlay on $parent to hide the copy there"
  done <"$scratch/parents"
fi
left=$(installed)
[ -z "$left" ] || skip "installed copies still seen: $(echo "$left" | tr '\n' ' ')"
echo "hidden for this test: $(cut -d' ' -f2- "$scratch/copies" | tr '\n' ' ')"
exec "$@"
