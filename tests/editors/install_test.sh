#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# install_test.sh SOURCE_DIR SCRATCH: make install-editors and uninstall-editors against
# copies of the editors' folders under DESTDIR, each run twice, and install-frei0r-files
# for a HOME of the test's own; first, a broken Flowblade entry refused. Exit 77 (skipped)
# after that when the tree lacks a description.
set -eu
src=$1 scratch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

flowblade=/usr/share/flowblade/Flowblade/res/filters/filters.xml
[ -f $flowblade ] || fail "Flowblade is not installed: apt-get install flowblade (scripts/setup.sh installs it)"
rm -rf "$scratch"
mkdir -p "$scratch"

# An entry that would leave filters.xml broken is refused, and the file stays as it was.
cp $flowblade "$scratch/filters.xml"
printf '    <filter id="frei0r.bandmirror">\n        <name>Band Mirror</name>\n' >"$scratch/broken.xml"
if "$src/scripts/flowblade-entry.py" add "$scratch/filters.xml" "$scratch/broken.xml" 2>"$scratch/broken.log"; then
  fail "a broken entry was added"
fi
cmp -s $flowblade "$scratch/filters.xml" || fail "a broken entry changed filters.xml"
grep -q "not be valid XML" "$scratch/broken.log" || fail "no reason given: $(cat "$scratch/broken.log")"

for f in frei0r/editors/kdenlive/frei0r_bandmirror.xml frei0r/editors/shotcut/bandmirror/meta.qml \
         frei0r/editors/shotcut/bandmirror/ui.qml frei0r/editors/flowblade/bandmirror.xml; do
  [ -f "$src/$f" ] || { echo "skipped: $f is not in this tree"; exit 77; }
done
shotcut=/usr/share/shotcut/qml/filters
[ -d $shotcut ] || fail "Shotcut is not installed: apt-get install shotcut (scripts/setup.sh installs it)"

dest=$scratch/dest
mkdir -p "$dest$shotcut" "$(dirname "$dest$flowblade")" "$scratch/home"
cp -r $shotcut/threshold "$dest$shotcut/"   # a stock filter, which must stay as it is
cp $flowblade "$dest$flowblade"
run() { make --no-print-directory -C "$src" "$@" >"$scratch/make.log" 2>&1 || { cat "$scratch/make.log"; fail "make $*"; }; }
entries() { grep -c '<filter id="frei0r.bandmirror">' "$dest$flowblade" || true; }
valid() { /usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$1" || fail "$1 is not valid XML"; }

for round in 1 2; do
  run install-editors DESTDIR="$dest"
  grep -q skipped "$scratch/make.log" && fail "install-editors skipped an editor: $(cat "$scratch/make.log")"
  [ "$(entries)" = 1 ] || fail "after install $round, filters.xml holds $(entries) Band Mirror entries, not 1"
  valid "$dest$flowblade"
  for f in meta.qml ui.qml; do
    cmp -s "$src/frei0r/editors/shotcut/bandmirror/$f" "$dest$shotcut/bandmirror/$f" || fail "Shotcut's $f not installed"
  done
done
for round in 1 2; do
  run uninstall-editors DESTDIR="$dest"
  cmp -s $flowblade "$dest$flowblade" || fail "after uninstall $round, filters.xml differs from Flowblade's own"
  [ ! -e "$dest$shotcut/bandmirror" ] || fail "after uninstall $round, the Shotcut folder is still there"
done
diff -r $shotcut/threshold "$dest$shotcut/threshold" >/dev/null || fail "the stock threshold filter changed"

# Folders that are not there: nothing is made, and each editor says it was skipped.
run install-editors DESTDIR="$scratch/empty"
[ "$(grep -c skipped "$scratch/make.log")" = 2 ] || fail "no skip lines: $(cat "$scratch/make.log")"
[ ! -e "$scratch/empty" ] || fail "install-editors made $scratch/empty"

# install-frei0r's copies: the filter and Kdenlive's description for this user.
[ -f "$src/build/native/frei0r/bandmirror/bandmirror.so" ] || fail "build/native has no bandmirror.so"
run install-frei0r-files HOME="$scratch/home" XDG_DATA_HOME=
cmp -s "$src/frei0r/editors/kdenlive/frei0r_bandmirror.xml" \
       "$scratch/home/.local/share/kdenlive/effects/frei0r_bandmirror.xml" || fail "Kdenlive's description not installed"
cmp -s "$src/build/native/frei0r/bandmirror/bandmirror.so" "$scratch/home/.frei0r-1/lib/bandmirror.so" ||
  fail "bandmirror.so not installed"
echo "install and uninstall: idempotent"
