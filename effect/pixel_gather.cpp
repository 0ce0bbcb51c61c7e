// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "pixel_gather.h"

#include <cstring>

namespace bandmirror {

namespace {

// A constant size lets the compiler turn each pixel's memcpy into one or two moves.
template <size_t kPixelBytes>
void GatherFixed(const uint8_t* srcRow, const uint32_t* columnOf, uint8_t* dstRow, size_t columns, size_t) {
    for (size_t j = 0; j < columns; ++j)
        std::memcpy(dstRow + j * kPixelBytes, srcRow + size_t{columnOf[j]} * kPixelBytes, kPixelBytes);
}

void GatherAny(const uint8_t* srcRow, const uint32_t* columnOf, uint8_t* dstRow, size_t columns, size_t bytes) {
    for (size_t j = 0; j < columns; ++j)
        std::memcpy(dstRow + j * bytes, srcRow + size_t{columnOf[j]} * bytes, bytes);
}

}  // namespace

void GatherRows(const uint8_t* src, size_t srcStride, const uint32_t* rowOf, uint8_t* dst, size_t dstStride,
                size_t rows, size_t rowBytes) {
    for (size_t i = 0; i < rows; ++i) std::memcpy(dst + i * dstStride, src + size_t{rowOf[i]} * srcStride, rowBytes);
}

ColumnGather SelectColumnGather(size_t pixelBytes) {
    switch (pixelBytes) {
        case 1: return GatherFixed<1>;
        case 2: return GatherFixed<2>;
        case 3: return GatherFixed<3>;
        case 4: return GatherFixed<4>;
        case 6: return GatherFixed<6>;
        case 8: return GatherFixed<8>;
        case 12: return GatherFixed<12>;
        case 16: return GatherFixed<16>;
        default: return GatherAny;
    }
}

void GatherColumns(const uint8_t* src, size_t srcStride, const uint32_t* columnOf, uint8_t* dst, size_t dstStride,
                   size_t rows, size_t columns, size_t pixelBytes) {
    const ColumnGather gather = SelectColumnGather(pixelBytes);
    for (size_t i = 0; i < rows; ++i) gather(src + i * srcStride, columnOf, dst + i * dstStride, columns, pixelBytes);
}

}  // namespace bandmirror
