#!/bin/sh
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Writes LAUNCHER, a `kmxhost` command that runs BUILD_DIR's kmxhost.exe through the tree's
# wine-run (the Traditional Chinese code page, the tree's prefix), from any folder.
# Usage: kmxhost-launcher.sh BUILD_DIR LAUNCHER
set -eu
build=$(cd "$1" && pwd)
launcher=$2
[ -f "$build/kmxhost.exe" ] && [ -x "$build/wine-run" ] || {
  echo "no kmxhost.exe and wine-run in $build: build the win32 preset first" >&2; exit 1; }
case $build in *\'*) echo "a build folder with a ' in its path cannot be quoted: $build" >&2; exit 1;; esac

mkdir -p "$(dirname "$launcher")"
tmp=$launcher.tmp.$$
cat >"$tmp" <<LAUNCHER
#!/bin/sh
# kmxhost of the build tree $build, written by make install-kmxhost.
# wine-run takes Ctrl-C over from its first line; before that, an interrupt ends here.
trap 'echo "kmxhost: interrupted" >&2; exit 130' INT
build='$build'
if [ ! -f "\$build/kmxhost.exe" ] || [ ! -x "\$build/wine-run" ]; then
  echo "kmxhost: \$build/kmxhost.exe is gone; run make install-kmxhost in the source tree again" >&2
  exit 127
fi
exec "\$build/wine-run" "\$build/kmxhost.exe" "\$@"
LAUNCHER
chmod 755 "$tmp"
mv -f "$tmp" "$launcher"
echo "kmxhost: $launcher runs $build/kmxhost.exe"
case ":$PATH:" in
  *":$(dirname "$launcher"):"*) ;;
  *) echo "$(dirname "$launcher") is not in PATH: add it, or run $launcher by its full name" ;;
esac
