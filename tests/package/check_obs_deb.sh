#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later
#
# The OBS filter's .deb as apt and dpkg see it: exactly the expected files (the plug-in where
# Debian's OBS loads system plug-ins, its data where OBS finds that plug-in's data), owned by
# root with Debian's modes; the project's version; Depends on the libobs it was built against;
# the plug-in stripped, exporting only OBS's module entry points; lintian with nothing to say.
# Usage: check_obs_deb.sh DEB EXPECTED_FILE_LIST VERSION LIBOBS_VERSION
set -u
deb=$1 expected=$2 version=$3 libobs=$4
status=0
fail() { echo "$*"; status=1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

listing=$(dpkg-deb -c "$deb") || { echo "dpkg-deb cannot read $deb"; exit 1; }
files=$(echo "$listing" | awk '{print $6}' | LC_ALL=C sort)
LC_ALL=C sort "$expected" >"$scratch/expected"
echo "$files" | diff "$scratch/expected" - >"$scratch/diff" || fail "the package's files differ from $expected:
$(cat "$scratch/diff")"
echo "$listing" | awk '$2 != "root/root" {print "not owned by root: " $6}' | grep . && status=1
echo "$listing" | awk '/^d/ && $1 != "drwxr-xr-x" {print "directory mode " $1 ": " $6}
                      /^-/ && $1 != "-rw-r--r--" {print "file mode " $1 ": " $6}' | grep . && status=1

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = obs-band-mirror ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
field Depends | tr ',' '\n' | grep -qx " *libobs0 (>= $libobs)" || fail "Depends has no libobs0 (>= $libobs): $(field Depends)"
[ "$(field Depends | tr ',' '\n' | grep -c libobs0)" = 1 ] || fail "Depends names libobs0 more than once: $(field Depends)"

tree=$scratch/tree
dpkg-deb -x "$deb" "$tree"
so=$(find "$tree/usr/lib" -name band-mirror.so)
[ -n "$so" ] || { echo "no band-mirror.so"; exit 1; }
readelf -S "$so" | grep -q '\.symtab' && fail "band-mirror.so is not stripped"
exports=$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v '^obs_module_' | LC_ALL=C sort | tr '\n' ' ')
[ -z "$exports" ] || fail "band-mirror.so exports more than obs_module_*: $exports"
zcat "$tree/usr/share/doc/obs-band-mirror/changelog.gz" | head -1 | grep -q "^obs-band-mirror ($version) " ||
  fail "changelog's newest entry is not $version"

lintian --fail-on error,warning,info -I "$deb" 2>/dev/null || fail "lintian: $(lintian -I "$deb" 2>/dev/null)"
[ $status -eq 0 ] && echo "$deb: $(echo "$files" | grep -c -v '/$') files, Depends: $(field Depends)"
exit $status
