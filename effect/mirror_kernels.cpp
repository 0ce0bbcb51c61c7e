// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "mirror_kernels.h"

#include <cstring>

namespace {

inline int64_t SourceOrSelf(int64_t source, int64_t self, int64_t count) {
    return (source < 0 || source >= count) ? self : source;
}

}  // namespace

// pos counts through the band and b moves with the destination; when pos wraps at the band
// size the source jumps back to b. Sizes outside 2..100 (zero, negative, huge) go through the
// same loop, so clips rendered before with such sizes come out the same.
void MirrorRowsFullPeriod(const uint8_t* const* srcRows, uint8_t* const* dstRows, int64_t rows,
                          size_t rowBytes, int32_t size, RowCopy copy) {
    int64_t pos = 0;
    int64_t base = -FloorHalf(size);
    for (int64_t i = 0; i < rows; ++i, ++pos, ++base) {
        int64_t source;
        if (pos == size) {
            source = base;
            pos = 0;
        } else {
            source = base + pos;
        }
        copy(dstRows[i], srcRows[SourceOrSelf(source, i, rows)], rowBytes);
    }
}

// Not the full-period rule at half the size: row 0 reaches one row up, and each later period
// begins with two rows of the same offset. The quirk is kept: earlier renders must not change.
void MirrorRowsHalfPeriod(const uint8_t* const* srcRows, uint8_t* const* dstRows, int64_t rows,
                          size_t rowBytes, int32_t size, RowCopy copy) {
    const int64_t half = FloorHalf(size);
    int64_t pos = 0;
    int64_t base = -FloorHalf(half);
    for (int64_t i = 0; i < rows; ++i, ++pos, ++base) {
        int64_t source;
        if (pos == half) {
            source = base;
            pos = 0;
        } else {
            source = base + pos - 1;
        }
        copy(dstRows[i], srcRows[SourceOrSelf(source, i, rows)], rowBytes);
    }
}

void MirrorColumnsLoop(const uint8_t* src, uint8_t* dst, int32_t width, int32_t pixelBytes,
                       int32_t size) {
    const size_t unit = static_cast<size_t>(pixelBytes);
    int64_t pos = 0;
    int64_t base = -FloorHalf(size);
    for (int64_t x = 0; x < width; ++x, ++pos, ++base) {
        int64_t source;
        if (pos == size) {
            source = base;
            pos = 0;
        } else {
            source = base + pos;
        }
        std::memcpy(dst + unit * x, src + unit * SourceOrSelf(source, x, width), unit);
    }
}
