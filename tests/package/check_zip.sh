#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# The Windows zip: exactly the expected folders and files, laid out from the install folder
# down; the text on where each part goes in Windows line endings; and the DLL in it a PE32+
# filter that exports only the frei0r entry points and imports only system DLLs, and so the
# OpenFX binary with its two entry points; the licence
# and the third-party list as the tree holds them, in Windows line endings. Unzips it into
# UNZIPPED for the tests that load the DLL.
# Usage: check_zip.sh ZIP EXPECTED_FILE_LIST OBJDUMP DLL_TABLES_SCRIPT UNZIPPED SOURCE_DIR
set -u
zip=$1
expected=$2
objdump=$3
tables=$4
unzipped=$5
source=$6
status=0
fail() { echo "$*"; status=1; }

names=$(unzip -Z1 "$zip") || { echo "unzip cannot read $zip"; exit 1; }
rm -rf "$unzipped"
mkdir -p "$unzipped"
unzip -q "$zip" -d "$unzipped" || fail "unzip failed"
echo "$names" | LC_ALL=C sort | diff "$expected" - >"$unzipped.diff" || fail "the zip's files differ from $expected:
$(cat "$unzipped.diff")"
rm -f "$unzipped.diff"

all_crlf() {
  lines=$(wc -l <"$1")
  crlf=$(grep -c "$(printf '\r')\$" "$1")
  [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "${1##*/}: $crlf of $lines lines end in CR LF"
}
text=$unzipped/bandmirror-install.txt
all_crlf "$text"
for pair in LICENSE.txt:LICENSE THIRD-PARTY.txt:packaging/copyright; do
  shipped=$unzipped/${pair%%:*}
  all_crlf "$shipped"
  tr -d '\r' <"$shipped" | cmp -s - "$source/${pair#*:}" || fail "${pair%%:*} is not ${pair#*:} of the tree"
done
grep -q "GNU GENERAL PUBLIC LICENSE" "$unzipped/LICENSE.txt" && grep -q "Version 2, June 1991" "$unzipped/LICENSE.txt" ||
  fail "LICENSE.txt is not the GPL version 2"
for part in 'lib\frei0r-1' 'share\shotcut\qml\filters' 'bin\data\kdenlive\effects' 'not tried on Windows' \
            'C:\Program Files\Common Files\OFX\Plugins'; do
  grep -qF "$part" "$text" || fail "bandmirror-install.txt does not mention $part"
done

"$tables" "$objdump" "$unzipped/lib/frei0r-1/bandmirror.dll" || status=1
"$tables" "$objdump" "$unzipped/BandMirror.ofx.bundle/Contents/Win64/BandMirror.ofx" OfxGetNumberOfPlugins OfxGetPlugin || status=1
exit $status
