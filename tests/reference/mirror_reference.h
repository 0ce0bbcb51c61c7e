// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The effect written the plainest way: the band loop per destination index, and a per-pixel
// copy through picture coordinates. Fast paths and the render procedure are checked against it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "reference/frame.h"

namespace reference {

inline int64_t FloorHalf(int64_t v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// Source index for each of `count` destinations: a counter pos through the band and a base b
// that moves with the destination; the source jumps back to b when pos reaches the band size.
// The half-period variant runs at half the size, a quarter up, and one behind between jumps.
inline std::vector<int64_t> BandSources(int64_t count, int32_t size, bool halfPeriod) {
    const int64_t period = halfPeriod ? FloorHalf(size) : size;
    int64_t pos = 0;
    int64_t base = -FloorHalf(period);
    std::vector<int64_t> sources(count);
    for (int64_t i = 0; i < count; ++i) {
        int64_t source;
        if (pos == period) {
            source = base;
            pos = 0;
        } else {
            source = base + pos - (halfPeriod ? 1 : 0);
        }
        sources[i] = (source < 0 || source >= count) ? i : source;
        ++pos;
        ++base;
    }
    return sources;
}

// Renders src into dst. Bands of rows copy rowBytes of each row; bands of columns move whole
// pixels of pixelBytes. Bytes outside those stay as dst had them.
inline void Mirror(const TestFrame& src, TestFrame* dst, int32_t direction, int32_t size,
                   int32_t fieldMode, int64_t rowBytes) {
    if (direction == 0) {
        const std::vector<int64_t> sources = BandSources(src.rows, size, fieldMode != 0);
        for (int64_t r = 0; r < src.rows; ++r)
            if (rowBytes > 0) std::memcpy(dst->Row(r), src.Row(sources[r]), rowBytes);
        return;
    }
    const std::vector<int64_t> sources = BandSources(src.width, size, false);
    for (int64_t r = 0; r < src.rows; ++r)
        for (int64_t x = 0; x < src.width; ++x)
            std::memcpy(dst->Row(r) + x * src.pixelBytes, src.Row(r) + sources[x] * src.pixelBytes,
                        src.pixelBytes);
}

}  // namespace reference
