// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The engine's answer to "which source row (or column) does output row (or column) i show",
// for the faces that move pixels themselves (a shader, a host's own pixel formats, tiles).
#pragma once

#include <cstdint>
#include <vector>

#include "param_block.h"

namespace bandmirror {

// The band size of a new effect, as in the editors.
constexpr int32_t kDefaultBandSize = 10;

// A host's value (any 64-bit number) clamped to the sizes the dialog and the editors accept.
int32_t ClampBandSize(long long size);

// One entry for each of `count` rows (vertical false) or columns (vertical true), top row or
// left column 0: the index of the source row or column the engine shows there. False when the
// engine cannot begin (no memory, or a count beyond its 32-bit fields); the map is then empty.
bool BandIndexMap(bool vertical, int32_t bandSize, uint32_t count, std::vector<uint32_t>* map);

}  // namespace bandmirror
