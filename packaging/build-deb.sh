#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Builds a Debian package from a native build tree: installs the files of one install
# component (CMake's default one, Unspecified, unless told) under /usr in a staging folder,
# strips the plug-ins as Debian's own packages are stripped, takes Depends from what they link
# (dpkg-shlibdeps) and packs it all with dpkg-deb, owned by root.
# A package that the control file names with a version of its own (the libobs the OBS filter
# was built against) is left out of what dpkg-shlibdeps finds: EXCLUDE.
# Usage: build-deb.sh BUILD_DIR CONTROL_FILE OUTPUT_DIR [COMPONENT [EXCLUDE]]
set -eu
build=$1
control=$2
out=$3
component=${4:-Unspecified}
exclude=${5:+-x$5}
package=$(sed -n 's/^Package: //p' "$control")

work=$out/deb-work-$package
stage=$work/root
rm -rf "$work"
mkdir -p "$stage/DEBIAN" "$out"
DESTDIR=$stage cmake --install "$build" --prefix /usr --component "$component" >/dev/null

# Plug-ins: the shared objects (OpenFX names its own .ofx), and the programs a host runs (GIMP's
# plug-ins are executables).
plugins=$(find "$stage/usr" -type f \( -name '*.so' -o -name '*.ofx' -o -perm -u+x \) | LC_ALL=C sort)
[ -n "$plugins" ] || { echo "no plug-in in component $component of $build" >&2; exit 1; }
# shellcheck disable=SC2086
strip --remove-section=.comment --remove-section=.note --strip-unneeded $plugins

# dpkg-shlibdeps reads the package list of a source tree; it gets a one-package one.
mkdir -p "$work/debian"
printf 'Source: %s\n\nPackage: %s\nArchitecture: any\n' "$package" "$package" >"$work/debian/control"
# shellcheck disable=SC2086
shlibs=$(cd "$work" && dpkg-shlibdeps -O $exclude $plugins | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "dpkg-shlibdeps found no libraries for $plugins" >&2; exit 1; }
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)

# shellcheck disable=SC2016
sed -e "s/\${shlibs:Depends}/$shlibs/" -e "s/\${installed:Size}/$size/" "$control" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

version=$(sed -n 's/^Version: //p' "$stage/DEBIAN/control")
arch=$(sed -n 's/^Architecture: //p' "$stage/DEBIAN/control")
dpkg-deb --root-owner-group --build "$stage" "$out/${package}_${version}_${arch}.deb" >/dev/null
rm -rf "$work"
echo "$out/${package}_${version}_${arch}.deb"
