// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// png_check SOURCE.png SHOWN.png VERTICAL BAND_SIZE: exit 0 when SHOWN is the engine's render
// of SOURCE with those options, pixel for pixel; otherwise 1 and the first difference.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "obs/pictures.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s SOURCE.png SHOWN.png VERTICAL BAND_SIZE\n", argv[0]);
        return 2;
    }
    obstest::Picture source, shown;
    if (!obstest::ReadPng(argv[1], &source) || !obstest::ReadPng(argv[2], &shown)) {
        std::fprintf(stderr, "cannot read %s or %s\n", argv[1], argv[2]);
        return 2;
    }
    const bool vertical = std::string(argv[3]) != "0";
    const int bandSize = std::atoi(argv[4]);
    const std::string difference =
        obstest::ComparePictures(obstest::EngineMirror(source, vertical, bandSize), shown, false);
    if (!difference.empty()) {
        std::printf("%s differs from the engine's render (vertical %d, band size %d): %s\n", argv[2], vertical, bandSize,
                    difference.c_str());
        return 1;
    }
    return 0;
}
