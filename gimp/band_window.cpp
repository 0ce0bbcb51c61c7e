// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "band_window.h"

#include <algorithm>

#include "effect/band_index_map.h"

namespace bandmirror {

// Both functions here build the engine's map for the whole picture and then read it: this one cuts
// out the entries for one stretch of output, BandsShowing searches it the other way round. The
// window is emptied first, so a false return leaves no old content in it.
bool BandWindowFor(bool vertical, int32_t bandSize, uint32_t pictureCount, uint32_t start, uint32_t length,
                   BandWindow* window) {
    *window = BandWindow{};
    // The length is compared with what is left after start, since start + length could wrap in 32
    // bits.
    if (start > pictureCount || length > pictureCount - start) return false;
    if (length == 0) return true;
    std::vector<uint32_t> map;
    if (!BandIndexMap(vertical, bandSize, pictureCount, &map)) return false;
    const auto begin = map.begin() + start, end = begin + length;
    const auto [lowest, highest] = std::minmax_element(begin, end);
    window->first = *lowest;
    window->count = *highest - *lowest + 1;
    window->sourceOf.assign(begin, end);
    // Map entries 7, 5, 6 give first 5, count 3 and sourceOf 2, 0, 1.
    for (uint32_t& source : window->sourceOf) source -= window->first;
    return true;
}

bool BandsShowing(bool vertical, int32_t bandSize, uint32_t pictureCount, uint32_t changedStart,
                  uint32_t changedLength, uint32_t* first, uint32_t* count) {
    *first = *count = 0;
    std::vector<uint32_t> map;
    if (!BandIndexMap(vertical, bandSize, pictureCount, &map)) return false;
    // The sum is made in 64 bits so that it cannot wrap.
    const uint64_t changedEnd = uint64_t{changedStart} + changedLength;
    bool any = false;
    uint32_t last = 0;
    for (uint32_t i = 0; i < pictureCount; ++i) {
        if (map[i] < changedStart || map[i] >= changedEnd) continue;
        if (!any) *first = i;
        any = true;
        last = i;
    }
    // Matches at 2 and 5 give a count of 4, lines between them included.
    if (any) *count = last - *first + 1;
    return true;
}

}  // namespace bandmirror
