// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// For the benchmark and the tests alone: the column pass of one frame through a path of the
// module's list that the caller names, so that paths the engine would not choose for a frame
// run side by side with the one it does. The page renders through mirror_render only.
#include <cstdint>

#include "effect/column_kernels.h"

#define MIRROR_EXPORT extern "C" __attribute__((used, visibility("default")))

MIRROR_EXPORT uint32_t mirror_column_path_count() { return static_cast<uint32_t>(kColumnPathCount); }

// The path's name as a NUL-terminated string in the module's memory; null past the list.
MIRROR_EXPORT const char* mirror_column_path_name(uint32_t path) {
    return path < kColumnPathCount ? kColumnPaths[path].name : nullptr;
}

// A top-down frame of packed rows through path `path`, as MirrorRenderProc runs its column
// pass: 1 when the path's chunks took the frame, 0 when its plan left the frame to scalar code
// (which it then rendered, so dst is the effect either way), -1 for a path the module lacks or
// a frame of a pixel or band size it does not take.
MIRROR_EXPORT int mirror_columns_through(uint32_t path, const uint8_t* src, uint8_t* dst, int32_t width,
                                         int32_t height, int32_t pixelBytes, int32_t bandSize) {
    if (path >= kColumnPathCount || width < 1 || height < 0 || pixelBytes < 1) return -1;
    const ColumnPath& chosen = kColumnPaths[path];
    if (chosen.pixelBytes != 0 && chosen.pixelBytes != pixelBytes) return -1;
    if (chosen.bandSize != 0 && chosen.bandSize != bandSize) return -1;
    ColumnPlan plan;
    const ColumnKernel kernel = PrepareColumns(chosen, &plan, width, pixelBytes, bandSize);
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(width) * pixelBytes;
    // As MirrorColumns plans frames from beyond the second-level cache: the paths that read
    // ahead do so here too.
    if (static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height) >= (uint64_t{4} << 20)) plan.prefetchBytes = 2048;
    for (int32_t row = 0; row < height; ++row) kernel(plan, src + row * rowBytes, dst + row * rowBytes);
    return PlanUsesChunks(plan) ? 1 : 0;
}
