// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The column pass in plain C++: the path of CPUs without SSSE3, and the ends of rows and
// short runs on every path.
#include <cstring>

#include "column_kernels.h"
#include "column_rows.h"

namespace {

// Output pixel i is source pixel 2i, so the source must reach pixel 2 * pixels - 2. The constant
// size lets the compiler turn each memcpy into plain moves.
template <size_t kBytes>
inline void GatherFixed(uint8_t* dst, const uint8_t* src, ptrdiff_t pixels) {
    for (ptrdiff_t i = 0; i < pixels; ++i, dst += kBytes, src += 2 * kBytes) std::memcpy(dst, src, kBytes);
}

// Both pointers are the row's start, and from and to are pixel positions in it. The rows must not
// overlap, since a source can lie left of x, where output is already written.
template <size_t kBytes>
inline void MapFixed(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst, ptrdiff_t from, ptrdiff_t to) {
    const ptrdiff_t size = plan.size, width = plan.width, half = static_cast<ptrdiff_t>(plan.half);
    // One division finds the place in the band; the loop then counts it on and wraps it at size.
    ptrdiff_t pos = from % size;
    for (ptrdiff_t x = from; x < to; ++x) {
        // With size 2 and half 1, pixel 4 (pos 0) takes pixel 3, and pixel 5 (pos 1) takes itself.
        ptrdiff_t source = x - half + pos;
        // A source outside the row falls back to the pixel's own place: above, pixel 0 would take
        // -1 and so keeps its own.
        if (source < 0 || source >= width) source = x;
        std::memcpy(dst + kBytes * x, src + kBytes * source, kBytes);
        if (++pos == size) pos = 0;
    }
}

}  // namespace

void GatherPixels(uint8_t* dst, const uint8_t* src, ptrdiff_t pixels, ptrdiff_t pixelBytes) {
    switch (pixelBytes) {
        case 1: return GatherFixed<1>(dst, src, pixels);
        case 2: return GatherFixed<2>(dst, src, pixels);
        case 3: return GatherFixed<3>(dst, src, pixels);
        case 4: return GatherFixed<4>(dst, src, pixels);
        default:
            for (ptrdiff_t i = 0; i < pixels; ++i, dst += pixelBytes, src += 2 * pixelBytes)
                std::memcpy(dst, src, static_cast<size_t>(pixelBytes));
    }
}

void MapPixels(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst, ptrdiff_t from, ptrdiff_t to) {
    switch (plan.pixelBytes) {
        case 1: return MapFixed<1>(plan, src, dst, from, to);
        case 2: return MapFixed<2>(plan, src, dst, from, to);
        case 3: return MapFixed<3>(plan, src, dst, from, to);
        case 4: return MapFixed<4>(plan, src, dst, from, to);
    }
    // Other pixel sizes follow the same rule, with the size read at run time.
    const ptrdiff_t p = plan.pixelBytes;
    const ptrdiff_t size = plan.size, width = plan.width, half = static_cast<ptrdiff_t>(plan.half);
    ptrdiff_t pos = from % size;
    for (ptrdiff_t x = from; x < to; ++x) {
        ptrdiff_t source = x - half + pos;
        if (source < 0 || source >= width) source = x;
        std::memcpy(dst + p * x, src + p * source, static_cast<size_t>(p));
        if (++pos == size) pos = 0;
    }
}

void ScalarColumnsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::BandRuns<int64_t>(plan, src, dst, 0, plan.bands, [&plan](uint8_t* to, const uint8_t* from, ptrdiff_t pixels) {
        GatherPixels(to, from, pixels, plan.pixelBytes);
    });
}
