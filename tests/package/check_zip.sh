#!/bin/sh
# The Windows zip: exactly the expected folders and files, laid out from the install folder
# down; the text on where each part goes in Windows line endings; and the DLL in it a PE32+
# filter that exports only the frei0r entry points and imports only system DLLs. Unzips it
# into UNZIPPED for the tests that load the DLL.
# Usage: check_zip.sh ZIP EXPECTED_FILE_LIST OBJDUMP DLL_TABLES_SCRIPT UNZIPPED
set -u
zip=$1
expected=$2
objdump=$3
tables=$4
unzipped=$5
status=0
fail() { echo "$*"; status=1; }

names=$(unzip -Z1 "$zip") || { echo "unzip cannot read $zip"; exit 1; }
rm -rf "$unzipped"
mkdir -p "$unzipped"
unzip -q "$zip" -d "$unzipped" || fail "unzip failed"
echo "$names" | LC_ALL=C sort | diff "$expected" - >"$unzipped.diff" || fail "the zip's files differ from $expected:
$(cat "$unzipped.diff")"
rm -f "$unzipped.diff"

text=$unzipped/bandmirror-install.txt
lines=$(wc -l <"$text")
crlf=$(grep -c "$(printf '\r')\$" "$text")
[ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "bandmirror-install.txt: $crlf of $lines lines end in CR LF"
for part in 'lib\frei0r-1' 'share\shotcut\qml\filters' 'bin\data\kdenlive\effects' 'not tried on Windows'; do
  grep -qF "$part" "$text" || fail "bandmirror-install.txt does not mention $part"
done

"$tables" "$objdump" "$unzipped/lib/frei0r-1/bandmirror.dll" || status=1
exit $status
