// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// What one piece of the result needs of the picture, in one direction: the engine's index map
// over the picture's rows (or columns), cut to the piece's rows (or columns). Offsets count
// from the picture's top row (or left column), as the bands do.
#pragma once

#include <cstdint>
#include <vector>

namespace bandmirror {

// The source rows (or columns) first .. first + count - 1 that output rows start .. start +
// length - 1 read, and for each of those output rows its source relative to first.
struct BandWindow {
    uint32_t first = 0;
    uint32_t count = 0;
    std::vector<uint32_t> sourceOf;
};

// False when the engine cannot make the map, or the range lies outside the picture's
// pictureCount rows (or columns). A length of 0 gives an empty window.
bool BandWindowFor(bool vertical, int32_t bandSize, uint32_t pictureCount, uint32_t start, uint32_t length,
                   BandWindow* window);

// The output rows (or columns) *first .. *first + *count - 1 that show any of the source rows
// (or columns) changedStart .. changedStart + changedLength - 1: what a change there redraws.
// *count is 0 when no output row shows one.
bool BandsShowing(bool vertical, int32_t bandSize, uint32_t pictureCount, uint32_t changedStart,
                  uint32_t changedLength, uint32_t* first, uint32_t* count);

}  // namespace bandmirror
