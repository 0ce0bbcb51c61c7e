#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# install_test.sh SOURCE_DIR BUILD_DIR SCRATCH: make install-obs-files and uninstall-obs for a
# HOME of the test's own, with the package's copy that install-obs-files looks for
# (OBS_PACKAGE_PLUGIN) first absent, then present: only then a warning, which names it and
# make uninstall-obs. uninstall-obs takes out the user's copy, twice over, and leaves OBS's
# plug-in folder, another plug-in in it and the package's copy.
set -eu
src=$1 build=$2 scratch=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
home=$scratch/home
package=$scratch/usr/lib/obs-plugins/band-mirror.so
plugins=$home/.config/obs-studio/plugins
mkdir -p "$plugins/another-plugin/bin/64bit"
echo other >"$plugins/another-plugin/bin/64bit/another-plugin.so"
files="bin/64bit/band-mirror.so data/band-mirror.effect data/locale/en-US.ini data/locale/zh-TW.ini"

run() {
  env -u MAKEFLAGS -u MAKELEVEL make --no-print-directory -C "$src" "$@" HOME="$home" OBS_PACKAGE_PLUGIN="$package" \
    >"$scratch/out.log" 2>"$scratch/err.log" || { cat "$scratch/out.log" "$scratch/err.log"; fail "make $*"; }
}
installed() {
  cmp -s "$build/obs/bin/band-mirror.so" "$plugins/band-mirror/bin/64bit/band-mirror.so" ||
    fail "$1: band-mirror.so not installed"
  for file in $files; do [ -f "$plugins/band-mirror/$file" ] || fail "$1: no $file"; done
}

run install-obs-files BUILD="$build"
installed "without the package"
if grep -q . "$scratch/err.log"; then fail "a warning without the package: $(cat "$scratch/err.log")"; fi

mkdir -p "$(dirname "$package")"
echo package >"$package"
run install-obs-files BUILD="$build"
installed "with the package"
grep -qF "$package" "$scratch/err.log" || fail "the warning does not name $package: $(cat "$scratch/err.log")"
grep -q "make uninstall-obs" "$scratch/err.log" || fail "the warning does not say how to keep one: $(cat "$scratch/err.log")"
grep -q "^warning:" "$scratch/err.log" || fail "no warning line: $(cat "$scratch/err.log")"
cat "$scratch/err.log"

for round in 1 2; do
  run uninstall-obs
  [ ! -e "$plugins/band-mirror" ] || fail "after uninstall $round, $plugins/band-mirror is still there"
  [ -f "$plugins/another-plugin/bin/64bit/another-plugin.so" ] || fail "after uninstall $round, another plug-in is gone"
  [ -f "$package" ] || fail "after uninstall $round, the package's copy is gone"
done
echo "install-obs-files warns only beside the package's copy; uninstall-obs takes out the user's copy alone"
