// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The pixel moves of a render, over plain pointers, sizes and row bytes: whole pixels of any
// size go where the engine's index map says. No OpenFX type here; the plug-in file fills a
// BandMove from the host's images and hands it row ranges, on as many threads as it likes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effect/pixel_gather.h"
#include "effect/row_copy.h"

namespace bandmirror_ofx {

// A host's image: `origin` is its bottom-left pixel (x1, y1); rowBytes leads from a row to
// the row above it, and may be negative or more than the pixels need.
struct PixelPlane {
    uint8_t* origin;
    ptrdiff_t rowBytes;
    int32_t x1, y1, x2, y2;
    uint8_t* Row(int32_t y) const { return origin + static_cast<ptrdiff_t>(y - y1) * rowBytes; }
};

struct BandMove {
    PixelPlane source;  // its bounds are the picture: the bands count from its top row, left column
    PixelPlane output;
    int32_t windowX1, windowY1, windowX2, windowY2;  // inside both planes
    int32_t pixelBytes;
    bool vertical;
    int32_t bandSize;
    const uint32_t* map;   // the engine's map over the picture's rows (or columns), top (left) first
    bandmirror::ColumnGather gather;  // for bands of columns
    RowCopy copy;          // for bands of rows
    bool engineColumns;    // 4-byte pixels across the whole picture: the engine's SIMD column pass
};

// Fills in gather, copy and engineColumns for the move's geometry; false for a pixel size of
// no bytes.
bool PrepareBandMove(BandMove* move);

// Output rows [y1, y2) of the window (pixel rows, y1 the lower). False only without memory for
// the engine's row tables; the rows are then not written.
bool MoveBands(const BandMove& move, int32_t y1, int32_t y2);

}  // namespace bandmirror_ofx
