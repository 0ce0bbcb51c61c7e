#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds the Debian package from a native build tree: installs the tree's files under /usr in
# a staging folder, strips the filter as Debian's own packages are stripped, takes Depends
# from what the filter links (dpkg-shlibdeps) and packs it all with dpkg-deb, owned by root.
# Usage: build-deb.sh BUILD_DIR CONTROL_FILE OUTPUT_DIR
set -eu
build=$1
control=$2
out=$3

work=$out/deb-work
stage=$work/root
rm -rf "$work"
mkdir -p "$stage/DEBIAN" "$out"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

filter=$stage/usr/lib/frei0r-1/bandmirror.so
strip --remove-section=.comment --remove-section=.note --strip-unneeded "$filter"

# dpkg-shlibdeps reads the package list of a source tree; it gets a one-package one.
mkdir -p "$work/debian"
printf 'Source: bandmirror-frei0r\n\nPackage: bandmirror-frei0r\nArchitecture: any\n' >"$work/debian/control"
shlibs=$(cd "$work" && dpkg-shlibdeps -O "$filter" | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "dpkg-shlibdeps found no libraries for $filter" >&2; exit 1; }
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)

# shellcheck disable=SC2016
sed -e "s/\${shlibs:Depends}/$shlibs/" -e "s/\${installed:Size}/$size/" "$control" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

package=$(sed -n 's/^Package: //p' "$stage/DEBIAN/control")
version=$(sed -n 's/^Version: //p' "$stage/DEBIAN/control")
arch=$(sed -n 's/^Architecture: //p' "$stage/DEBIAN/control")
dpkg-deb --root-owner-group --build "$stage" "$out/${package}_${version}_${arch}.deb" >/dev/null
rm -rf "$work"
echo "$out/${package}_${version}_${arch}.deb"
