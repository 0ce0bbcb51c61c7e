#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# fuzz-picture-libs.sh DIR: Debian's sources of libpng and libjpeg-turbo, built under DIR with
# the fuzz build's instrumentation (clang, libFuzzer coverage, ASan, UBSan) into DIR/install.
# They are the libraries Wine's WIC decodes PNG and JPEG with (libpng the same release; Wine
# carries IJG libjpeg, which Debian 12 no longer packages: libjpeg-turbo keeps its interface).
# The sources come through apt with a list of this script's own; the system's stays as it is.
set -euo pipefail
dir=$(mkdir -p "$1" && cd "$1" && pwd)
install=$dir/install
if [ -f "$install/lib/libpng16.a" ] && [ -f "$install/lib/libjpeg.a" ]; then exit 0; fi

apt_dir=$dir/apt
mkdir -p "$apt_dir/lists/partial"
echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$apt_dir/lists")
apt-get "${apt_options[@]}" update >/dev/null
cd "$dir"
rm -rf png jpeg
apt-get "${apt_options[@]}" source --download-only libpng1.6 libjpeg-turbo >/dev/null 2>&1
# apt has checked the files against the archive's signed index; dpkg-source lacks its keys.
dpkg-source -x libpng1.6_*.dsc png >/dev/null 2>&1
dpkg-source -x libjpeg-turbo_*.dsc jpeg >/dev/null 2>&1

flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
common=(-DCMAKE_C_COMPILER=clang "-DCMAKE_C_FLAGS=$flags" -DCMAKE_BUILD_TYPE=None
        "-DCMAKE_INSTALL_PREFIX=$install" "-DCMAKE_INSTALL_LIBDIR=$install/lib")
cmake -S png -B png-build "${common[@]}" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF >/dev/null
cmake --build png-build -j 4 >/dev/null
cmake --install png-build >/dev/null
# No SIMD: its assembly would be neither instrumented nor checked.
cmake -S jpeg -B jpeg-build "${common[@]}" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >/dev/null
cmake --build jpeg-build -j 4 >/dev/null
cmake --install jpeg-build >/dev/null
echo "fuzz-picture-libs: libpng and libjpeg-turbo instrumented in $install"
