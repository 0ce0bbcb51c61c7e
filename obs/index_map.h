// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The engine's answer to "which source row (or column) does output row (or column) i show",
// asked once for a frame size and kept as a table for the shader. No libobs here.
#pragma once

#include <cstdint>
#include <vector>

#include "effect/param_block.h"

namespace bandmirror {

// The band size of a new filter, as in the editors.
constexpr int32_t kDefaultBandSize = 10;

// A setting as a scene collection holds it (any 64-bit value) clamped to the sizes the
// dialog and the editors accept.
int32_t ClampBandSize(long long size);

// One entry a row of a `height`-row frame (vertical false) or a column of a `width`-column
// frame (vertical true): the source index the engine copies from, top row or left column 0.
// Floats, as the shader's table texture holds them: exact for every index below 2^24. False
// when the engine cannot begin (no memory, or a size beyond its 32-bit fields); the map is
// then empty.
bool BandIndexMap(bool vertical, int32_t bandSize, uint32_t width, uint32_t height, std::vector<float>* map);

}  // namespace bandmirror
