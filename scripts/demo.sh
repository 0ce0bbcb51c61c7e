#!/bin/sh
# Renders the effect's sample clip with the stand-in host under Wine and says where it went.
set -eu
build=build/win32
out=build/demo
"$(dirname "$0")/wine-prefix.sh" "$PWD/$build/wineprefix"
run="$build/wine-run"

echo "== the module's descriptor (kmxhost info)"
"$run" "$build/kmxhost.exe" info
echo
echo "== the sample clip: horizontal bands widening from 10 to 70 rows"
"$run" "$build/kmxhost.exe" sample --out "$out/horizontal"
echo
echo "== the same sizes with vertical bands"
"$run" "$build/kmxhost.exe" sample --vertical --out "$out/vertical"
WINEPREFIX="$PWD/$build/wineprefix" wineserver -k </dev/null >/dev/null 2>&1 || true
echo
echo "Open $out/horizontal/contact-sheet.png and $out/vertical/contact-sheet.png to see the effect."
