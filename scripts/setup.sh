#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# Installs what the build and the tests need on Debian 12, and only what is missing.
# Not root and something missing: prints the exact command to run instead.
set -euo pipefail

# python3 draws the OpenFX plug-in's icon at build time.
native=(g++ make cmake git googletest libgtest-dev libbenchmark-dev libstb-dev locales python3)
# The engine's tests again on CPUs without AVX-512 or SSSE3, as qemu-user emulates them.
native+=(qemu-user)
# The picture fuzz target builds Debian's libpng and libjpeg-turbo from their sources
# (scripts/fuzz-picture-libs.sh): dpkg-source unpacks them, libpng wants zlib's header.
fuzz=(clang libclang-rt-14-dev dpkg-dev zlib1g-dev)
# python3 draws the module's button bitmap at build time; imagemagick takes the dialog's
# screenshot (scripts/dialog-screenshot.sh); kmxhost writes its PNGs through MinGW's zlib.
win32=(g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 xvfb xauth fonts-arphic-uming icoutils
       python3 imagemagick libz-mingw-w64-dev)
# The real programs that load our frames and filters: ffmpeg pipes into and out of kmxhost, and
# the frei0r filter runs in ffmpeg, GStreamer and MLT.
media=(ffmpeg frei0r-plugins-dev frei0r-plugins melt gstreamer1.0-tools gstreamer1.0-plugins-bad
       gstreamer1.0-plugins-base gstreamer1.0-plugins-good)
# The editors the filter goes into, each tested in its real program under a display and a D-Bus
# bus of the test's own: Kdenlive, Shotcut, Flowblade, Pitivi (GES's ges-launch-1.0 renders for it).
editors=(kdenlive shotcut flowblade pitivi ges1.0-tools dbus libglib2.0-bin)
# xdotool types and clicks in the editors' panels, where they have no command of their own: the
# Shotcut filter's controls and the screenshots of the effect in Kdenlive and Shotcut.
editor_driving=(xdotool)
# The packages: the .deb (dpkg-shlibdeps, lintian), the Windows x64 filter and its tests under
# 64-bit Wine, and the zip it ships in; python3-debian reads the copyright file as DEP-5.
packaging=(dpkg-dev lintian fakeroot zip unzip g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 python3-debian)
# make package-install-check: the throwaway Debian 12 root that apt installs the .deb into.
package_check=(debootstrap)
# The OBS Studio filter: built on libobs (pkg-config finds it; the headless test host opens its
# X display with libX11), tested in Debian's OBS over obs-websocket (a small Python client),
# animated by obs-move-transition's Move Value; unshare (util-linux) and ip (iproute2) keep OBS
# in a network namespace with only loopback.
obs=(obs-studio libobs-dev obs-move-transition python3-websocket util-linux iproute2 pkg-config libx11-dev)

# The GEGL operation and the GIMP 2.10 plug-in: built on GEGL's and libgimp's headers, tested in the
# gegl command and GIMP headless (gimp-console), the results read with libpng as they are stored.
gimp=(gimp gegl libgegl-dev libgimp2.0-dev libpng-dev)

# The licence of every file: reuse lint is a test, reuse annotate writes the headers.
licensing=(reuse)
# The release checks read the version in the web page's screenshot with tesseract.
release=(tesseract-ocr tesseract-ocr-eng)

# The web page: emscripten builds the engine to WebAssembly, Node.js and npm install and bundle the
# page's libraries from package-lock.json, and the page's tests drive Debian's Chromium.
web=(emscripten chromium nodejs)
# A Node.js that brings its own npm provides it; Debian's nodejs comes without one.
command -v npm >/dev/null 2>&1 || web+=(npm)

missing=()
for pkg in "${native[@]}" "${fuzz[@]}" "${win32[@]}" "${media[@]}" "${editors[@]}" "${editor_driving[@]}" "${packaging[@]}" \
           "${package_check[@]}" "${licensing[@]}" "${release[@]}" "${obs[@]}" "${gimp[@]}" "${web[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done
needs_i386=0
dpkg --print-foreign-architectures | grep -qx i386 || needs_i386=1

[ ${#missing[@]} -eq 0 ] && [ $needs_i386 -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  [ $needs_i386 -eq 1 ] && echo "  dpkg --add-architecture i386" >&2
  echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
[ $needs_i386 -eq 1 ] && dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
# Another apt (a second setup, a desktop updater) may hold the lock for a while: wait for it.
apt_wait=(-o DPkg::Lock::Timeout=900)
apt-get "${apt_wait[@]}" update -qq
apt-get "${apt_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
