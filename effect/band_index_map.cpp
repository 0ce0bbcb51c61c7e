// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "band_index_map.h"

#include <climits>
#include <numeric>

#include "render_record.h"

namespace bandmirror {

int32_t ClampBandSize(long long size) {
    if (size < kMinMirrorSize) return kMinMirrorSize;
    if (size > kMaxMirrorSize) return kMaxMirrorSize;
    return static_cast<int32_t>(size);
}

// The engine renders a picture one pixel thick whose pixels are their own indices: what lands
// in output pixel i is the index of the source row (or column) it shows. The same render
// procedure, fields and direction as the frei0r filter, so every face draws the same bands.
bool BandIndexMap(bool vertical, int32_t bandSize, uint32_t count, std::vector<uint32_t>* map) {
    map->clear();
    if (count == 0) return true;
    // A row of the identity picture must fit the engine's 32-bit byte counts.
    if (count > static_cast<uint32_t>(INT32_MAX) / sizeof(uint32_t)) return false;
    std::vector<uint32_t> identity(count), shown(count);
    std::iota(identity.begin(), identity.end(), 0u);

    ParamBlock options = {vertical ? 1 : 0, bandSize};
    RenderRecord record = {};
    record.srcBits = reinterpret_cast<const uint8_t*>(identity.data());
    record.dstBits = reinterpret_cast<uint8_t*>(shown.data());
    record.block = &options;
    record.pixelBytes = sizeof(uint32_t);
    record.width = vertical ? static_cast<int32_t>(count) : 1;
    record.rowBytes = record.width * record.pixelBytes;
    record.height = vertical ? -1 : -static_cast<int32_t>(count);  // top row first
    if (MirrorRenderOneFrame(&record) != kRenderDone) return false;
    *map = std::move(shown);
    return true;
}

}  // namespace bandmirror
