// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "band_options.h"

#include <cmath>

namespace bandmirror {

bool VerticalFromParam(double value, bool previous) {
    if (std::isnan(value)) return previous;
    return value >= 0.5;
}

int32_t BandSizeFromParam(double value, int32_t previous) {
    if (std::isnan(value)) return previous;
    // Clamped as a double first: the conversion of a huge or infinite value would be undefined.
    const double size = std::floor(100.0 * value + 0.5);
    if (size <= kMinMirrorSize) return kMinMirrorSize;
    if (size >= kMaxMirrorSize) return kMaxMirrorSize;
    return static_cast<int32_t>(size);
}

}  // namespace bandmirror
