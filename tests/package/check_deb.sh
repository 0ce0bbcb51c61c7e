#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The .deb as apt and dpkg see it: exactly the expected files, owned by root, with the modes
# Debian's own packages use; control fields with the project's version, Depends on the C and
# C++ runtimes and Suggests of the editors and hosts; no maintainer scripts; a changelog
# compressed without a time stamp, the filter stripped and exporting only the frei0r entry
# points; and lintian with nothing to say at error, warning or info level.
# Usage: check_deb.sh DEB EXPECTED_FILE_LIST VERSION
set -u
deb=$1
expected=$2
version=$3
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
[ "$(field Package)" = bandmirror-frei0r ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
for lib in libc6 libstdc++6; do
  field Depends | tr ',' '\n' | grep -q "^ *$lib (>= " || fail "Depends has no versioned $lib: $(field Depends)"
done
for editor in kdenlive shotcut pitivi ffmpeg melt; do
  field Suggests | tr ',' '\n' | grep -qx " *$editor" || fail "Suggests has no $editor: $(field Suggests)"
done
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v -x -e ./ -e ./control -e ./md5sums)
[ -z "$scripts" ] || fail "maintainer scripts: $scripts"

tree=$scratch/tree
dpkg-deb -x "$deb" "$tree"
gz=$tree/usr/share/doc/bandmirror-frei0r/changelog.gz
# Bytes 4 to 7 of a gzip header are its time stamp.
[ "$(od -An -tx1 -j4 -N4 "$gz" | tr -d ' ')" = 00000000 ] || fail "changelog.gz keeps a time stamp"
zcat "$gz" | head -1 | grep -q "^bandmirror-frei0r ($version) " || fail "changelog's newest entry is not $version"
so=$tree/usr/lib/frei0r-1/bandmirror.so
sections=$(readelf -S "$so")
echo "$sections" | grep -q '\.symtab' && fail "bandmirror.so is not stripped"
echo "$sections" | grep -q '\.comment' && fail "bandmirror.so keeps its .comment section"
exports=$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v '^f0r_' | LC_ALL=C sort | tr '\n' ' ')
[ -z "$exports" ] || fail "bandmirror.so exports more than f0r_*: $exports"

lintian --fail-on error,warning,info -I "$deb" 2>/dev/null || fail "lintian: $(lintian -I "$deb" 2>/dev/null)"
[ $status -eq 0 ] && echo "$deb: $(echo "$files" | grep -c -v '/$') files, Depends: $(field Depends)"
exit $status
