// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The filter's two options as a frei0r host hands them over, and what they become for the
// engine. Hosts pass doubles in [0, 1]; anything else (NaN, infinities, values outside the
// range) must still give an option the engine renders.
#pragma once

#include <cstdint>

#include "effect/param_block.h"

namespace bandmirror {

enum Param : int {
    kVertical = 0,  // bool: false bands of rows (the default), true bands of pixel columns
    kBandSize = 1,  // double: hundredths of the band size; 0.1 (bands of 10) by default
    kParamCount = 2,
};

constexpr int32_t kDefaultBandSize = 10;

// frei0r's bool: [0, 0.5) is false, 0.5 and above true; below 0 false. NaN keeps `previous`.
bool VerticalFromParam(double value, bool previous);

// ⌊100 value + 0.5⌋ clamped to 2..100, so a slider of [0, 1] shows the size times 100 and
// every value renders bands the dialog could have set. NaN keeps `previous`.
int32_t BandSizeFromParam(double value, int32_t previous);

// The size as the host reads it back: hundredths again.
inline double BandSizeToParam(int32_t size) { return size / 100.0; }

}  // namespace bandmirror
