// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A source and a destination frame of one geometry with the bitmap header a host hands to
// kmAction: what the validator and the stress runs give a module.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "reference/frame.h"

// A source and a destination of one geometry, and the bitmap header kmAction reads.
struct FramePair {
    TestFrame src, dst;
    BITMAPINFOHEADER header = {};
    FramePair(int32_t width, int32_t rows, int32_t pixelBytes = 3, bool topDown = false, uint32_t seed = 1)
        : src(width, rows, pixelBytes, topDown), dst(width, rows, pixelBytes, topDown) {
        src.FillRandom(seed);
        dst.FillRandom(~seed);
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = src.RecordHeight();
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(8 * pixelBytes);
    }
    // The bytes of the picture itself, row by row, without padding or guards.
    std::vector<uint8_t> Picture() const {
        std::vector<uint8_t> bytes;
        const size_t rowBytes = static_cast<size_t>(dst.width) * dst.pixelBytes;
        for (int32_t r = 0; r < dst.rows; ++r) bytes.insert(bytes.end(), dst.Row(r), dst.Row(r) + rowBytes);
        return bytes;
    }
};
