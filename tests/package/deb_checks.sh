# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# What every package of the project must be, as apt and dpkg see it; sourced by the check of
# each package, which adds its own fields. A fault is a line and sets status; the checks go on.
# deb_open DEB PACKAGE VERSION EXPECTED_FILE_LIST: unpacks DEB and checks exactly the expected
# files, owned by root with the modes Debian's own packages use (755 for deb_executables), its Package, Version and
# Architecture, no maintainer scripts, and a changelog compressed without a time stamp whose
# newest entry is VERSION. Sets deb, tree (the unpacked files) and files (the listing).
status=0
fail() { echo "$*"; status=1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
field() { dpkg-deb -f "$deb" "$1"; }

deb_open() {
  deb=$1
  local package=$2 version=$3 expected=$4 listing scripts gz
  listing=$(dpkg-deb -c "$deb") || { echo "dpkg-deb cannot read $deb"; exit 1; }
  files=$(echo "$listing" | awk '{print $6}' | LC_ALL=C sort)
  LC_ALL=C sort "$expected" >"$scratch/expected"
  echo "$files" | diff "$scratch/expected" - >"$scratch/diff" || fail "the package's files differ from $expected:
$(cat "$scratch/diff")"
  echo "$listing" | awk '$2 != "root/root" {print "not owned by root: " $6}' | grep . && status=1
  # deb_executables (set by a package's check): the files that are programs, mode 755.
  echo "$listing" | awk -v programs=" ${deb_executables:-} " '/^d/ && $1 != "drwxr-xr-x" {print "directory mode " $1 ": " $6}
                        /^-/ { want = index(programs, " " $6 " ") ? "-rwxr-xr-x" : "-rw-r--r--"
                               if ($1 != want) print "file mode " $1 ": " $6 }' | grep . && status=1

  [ "$(field Package)" = "$package" ] || fail "Package: $(field Package)"
  [ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
  scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v -x -e ./ -e ./control -e ./md5sums)
  [ -z "$scripts" ] || fail "maintainer scripts: $scripts"

  tree=$scratch/tree
  dpkg-deb -x "$deb" "$tree"
  gz=$tree/usr/share/doc/$package/changelog.gz
  # Bytes 4 to 7 of a gzip header are its time stamp.
  [ "$(od -An -tx1 -j4 -N4 "$gz" | tr -d ' ')" = 00000000 ] || fail "changelog.gz keeps a time stamp"
  zcat "$gz" | head -1 | grep -q "^$package ($version) " || fail "changelog's newest entry is not $version"
}

# deb_plugin PATH PREFIX: the plug-in stripped, with no .comment, exporting only PREFIX*.
deb_plugin() {
  local so=$1 prefix=$2 sections exports
  [ -f "$so" ] || { fail "no $so"; return; }
  sections=$(readelf -S "$so")
  echo "$sections" | grep -q '\.symtab' && fail "$(basename "$so") is not stripped"
  echo "$sections" | grep -q '\.comment' && fail "$(basename "$so") keeps its .comment section"
  exports=$(nm -D --defined-only "$so" | awk '{print $3}' | grep -v "^$prefix" | LC_ALL=C sort | tr '\n' ' ')
  [ -z "$exports" ] || fail "$(basename "$so") exports more than $prefix*: $exports"
}

# deb_close: lintian with nothing to say at error, warning or info level, then the verdict.
deb_close() {
  lintian --fail-on error,warning,info -I "$deb" 2>/dev/null || fail "lintian: $(lintian -I "$deb" 2>/dev/null)"
  [ $status -eq 0 ] && echo "$deb: $(echo "$files" | grep -c -v '/$') files, Depends: $(field Depends)"
  exit $status
}
