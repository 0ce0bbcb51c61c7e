// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Pictures of 16 bits a sample, as the platform's decoders hand them out, to the 24-bit pixels
// that a module gets. No Windows header: a kernel over plain pointers.
#pragma once

#include <cstddef>
#include <cstdint>

// The 8-bit level nearest a 16-bit sample (v / 257, rounded). The platform's own converter
// keeps the high byte, a level off for about a quarter of the samples between two levels.
inline uint8_t NearestLevel(uint32_t sample) { return static_cast<uint8_t>((sample * 255u + 32767u) / 65535u); }

// How the 16-bit samples of one pixel lie, each little-endian.
struct WideLayout {
    int channels;   // 1: grey; 3: colour; 4: colour, then alpha or an unused sample
    bool redFirst;  // colour in red-green-blue order, else blue-green-red
};

// `pixels` pixels to blue-green-red, 3 bytes each: alpha dropped, grey repeated.
void WideToBgr(const uint8_t* samples, size_t pixels, WideLayout layout, uint8_t* bgr);
