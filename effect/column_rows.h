// The row loops of the column pass, shared by every chunk width. A Chunk type supplies
// kBytes and Gather(dst, window, mask): kBytes bytes of output from the 2 * kBytes bytes at
// window, as the mask says. Each vector file instantiates these with its own Chunk inside an
// unnamed namespace, so nothing built with its instruction set is shared with other files;
// for the same reason these loops call no inline function of another header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "column_plan.h"

// Scalar pieces, built for every CPU (columns_scalar.cpp).
// dst pixel i := src pixel 2i, for n pixels.
void GatherPixels(uint8_t* dst, const uint8_t* src, ptrdiff_t pixels, ptrdiff_t pixelBytes);
// Pixels [from, to) of a row with a band size of at least 1, by the band rule, own when outside.
void MapPixels(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst, int64_t from, int64_t to);

namespace column_rows {

// Every band as runs. In band k (pixels ks to ks + s - 1) pixel x takes 2x - c with
// c = ks + ⌊s/2⌋; the pixels whose source falls outside the row, only ever at the ends of the
// row, are copied as themselves in one go.
template <class GatherRun>
inline void BandRuns(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst, GatherRun gatherRun) {
    const int64_t width = plan.width, band = plan.bandPixels;
    const ptrdiff_t p = plan.pixelBytes;
    for (int64_t first = 0; first < width; first += band) {
        const int64_t end = first + band < width ? first + band : width;
        const int64_t c = first + plan.half;
        // Sources 2x - c within 0..width - 1: x from ⌈c/2⌉ to ⌊(width - 1 + c)/2⌋.
        const int64_t lowest = c >= 0 ? (c + 1) / 2 : -(-c / 2);
        const int64_t highest = (width - 1 + c) >= 0 ? (width - 1 + c) / 2 : -((1 - (width - 1 + c)) / 2);
        const int64_t from = lowest > first ? lowest : first;
        const int64_t to = highest + 1 < end ? highest + 1 : end;
        if (from >= to) {
            std::memcpy(dst + p * first, src + p * first, static_cast<size_t>(p * (end - first)));
            continue;
        }
        if (from > first) std::memcpy(dst + p * first, src + p * first, static_cast<size_t>(p * (from - first)));
        gatherRun(dst + p * from, src + p * (2 * from - c), static_cast<ptrdiff_t>(to - from));
        if (to < end) std::memcpy(dst + p * to, src + p * to, static_cast<size_t>(p * (end - to)));
    }
}

// One run of n pixels in chunks: the chunk at output byte t reads the window at 2t plus its
// phase's offset while that window stays within the run's sources, then a tail chunk ends the
// run, overlapping the chunk before it. Nothing is read outside the run's source bytes.
template <class Chunk>
inline void GatherRun(const ColumnPlan& plan, uint8_t* dst, const uint8_t* src, ptrdiff_t pixels) {
    if (pixels < plan.minRun) {
        GatherPixels(dst, src, pixels, plan.pixelBytes);
        return;
    }
    const ptrdiff_t bytes = pixels * plan.pixelBytes;
    const ptrdiff_t lastWindow = 2 * bytes - plan.pixelBytes - 2 * Chunk::kBytes;
    int32_t phase = 0;
    for (ptrdiff_t t = 0; 2 * t + plan.offset[phase] <= lastWindow; t += Chunk::kBytes) {
        Chunk::Gather(dst + t, src + 2 * t + plan.offset[phase], plan.masks + phase * plan.maskBytes);
        if (++phase == plan.phases) phase = 0;
    }
    Chunk::Gather(dst + bytes - Chunk::kBytes, src + lastWindow, plan.masks + plan.phases * plan.maskBytes);
}

template <class Chunk>
void RunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    BandRuns(plan, src, dst, [&plan](uint8_t* to, const uint8_t* from, ptrdiff_t pixels) {
        GatherRun<Chunk>(plan, to, from, pixels);
    });
}

// The inner bands as one stretch of chunks, cycling through the frame's masks; the few pixels
// at each end, whose sources may fall outside the row, by the band rule.
template <class Chunk>
void PeriodicRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    MapPixels(plan, src, dst, 0, plan.leftPixels);
    ptrdiff_t d = plan.start;
    int32_t phase = 0;
    for (ptrdiff_t i = 0; i < plan.mainChunks; ++i, d += Chunk::kBytes) {
        Chunk::Gather(dst + d, src + d + plan.offset[phase], plan.masks + phase * plan.maskBytes);
        if (++phase == plan.phases) phase = 0;
    }
    if (plan.tailAt >= 0)
        Chunk::Gather(dst + plan.tailAt, src + plan.tailAt + plan.offset[plan.phases], plan.masks + plan.phases * plan.maskBytes);
    MapPixels(plan, src, dst, plan.rightFrom, plan.width);
}

}  // namespace column_rows
