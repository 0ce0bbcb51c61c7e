// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Test pictures for the OBS filter, the engine's answer for them, and the comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace obstest {

struct Picture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgba;  // straight alpha, top row first
};

// Noise, so that every misplaced row or column shows. Translucent: every other pixel or so
// has an alpha below 255.
Picture MakePicture(uint32_t width, uint32_t height, bool translucent, uint32_t seed);
bool WritePng(const std::string& path, const Picture& picture);
bool ReadPng(const std::string& path, Picture* picture);

// The engine's render of the picture, as the frei0r filter renders a frame.
Picture EngineMirror(const Picture& source, bool vertical, int32_t bandSize);

// Empty when `actual` equals `expected` byte for byte. With straightAlpha the colour counts
// only where alpha is 255: the image source premultiplies the rest. Otherwise the first
// difference and the number of differing pixels.
std::string ComparePictures(const Picture& expected, const Picture& actual, bool straightAlpha);

}  // namespace obstest
