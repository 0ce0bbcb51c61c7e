// The row loops of the column pass, shared by every chunk width. A Chunk type supplies
// kBytes, a Mask type with Load(indices), and Gather(dst, window, mask): kBytes bytes of
// output, byte i being byte indices[i] of the 2 * kBytes bytes at window. Masks are loaded
// into locals before the loops: stores through uint8_t* may alias anything in memory, so a
// mask kept there would be read again for every chunk. Each vector file instantiates these
// with its own Chunk inside an unnamed namespace, so nothing built with its instruction set is
// shared with other files; for the same reason these loops call no inline function of another
// header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "column_plan.h"

// Scalar pieces, built for every CPU (columns_scalar.cpp).
// dst pixel i := src pixel 2i, for n pixels.
void GatherPixels(uint8_t* dst, const uint8_t* src, ptrdiff_t pixels, ptrdiff_t pixelBytes);
// Pixels [from, to) of a periodic plan's row (a band size from 1 to width - 1), by the band
// rule, own when outside.
void MapPixels(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst, ptrdiff_t from, ptrdiff_t to);

namespace column_rows {

// Bands [firstBand, endBand) as runs. In band k (pixels ks to ks + s - 1) pixel x takes
// 2x - c with c = ks + ⌊s/2⌋; the pixels whose source falls outside the row, only ever at the
// ends of the row, are copied as themselves in one go. Int holds every position and c: int64_t
// for any row, ptrdiff_t for the rows of the vector plans (at most 2^29 bytes, |⌊s/2⌋| <= 2^30).
template <class Int, class GatherRun>
inline void BandRuns(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst, int64_t firstBand, int64_t endBand,
                     GatherRun gatherRun) {
    const Int width = static_cast<Int>(plan.width), band = static_cast<Int>(plan.bandPixels);
    const Int half = static_cast<Int>(plan.half);
    const ptrdiff_t p = plan.pixelBytes;
    for (Int first = static_cast<Int>(firstBand * plan.bandPixels), k = static_cast<Int>(firstBand);
         k < static_cast<Int>(endBand); ++k, first += band) {
        const Int end = first + band < width ? first + band : width;
        const Int c = first + half;
        // Sources 2x - c within 0..width - 1: x from ⌈c/2⌉ to ⌊(width - 1 + c)/2⌋.
        const Int lowest = c >= 0 ? (c + 1) / 2 : -(-c / 2);
        const Int highest = (width - 1 + c) >= 0 ? (width - 1 + c) / 2 : -((1 - (width - 1 + c)) / 2);
        const Int from = lowest > first ? lowest : first;
        const Int to = highest + 1 < end ? highest + 1 : end;
        if (from >= to) {
            std::memcpy(dst + p * first, src + p * first, static_cast<size_t>(p * (end - first)));
            continue;
        }
        if (from > first) std::memcpy(dst + p * first, src + p * first, static_cast<size_t>(p * (from - first)));
        gatherRun(dst + p * from, src + p * (2 * from - c), static_cast<ptrdiff_t>(to - from));
        if (to < end) std::memcpy(dst + p * to, src + p * to, static_cast<size_t>(p * (end - to)));
    }
}

// One run of n pixels in chunks while a chunk's window stays within the run's sources, then
// a tail chunk that ends the run, overlapping the chunk before it. Nothing is read outside the
// run's source bytes. The chunk at output byte t reads its window at 2t + its phase's offset.
template <class Chunk>
inline void GatherRun(const ColumnPlan& plan, uint8_t* dst, const uint8_t* src, ptrdiff_t pixels) {
    constexpr ptrdiff_t kBytes = Chunk::kBytes;
    if (pixels < plan.minRun) {
        GatherPixels(dst, src, pixels, plan.pixelBytes);
        return;
    }
    const ptrdiff_t bytes = pixels * plan.pixelBytes;
    const ptrdiff_t lastWindow = 2 * bytes + plan.offset[plan.phases] - 2 * kBytes;
    if (plan.phases == 3) {
        using Mask = typename Chunk::Mask;
        const Mask m0 = Chunk::Load(plan.masks), m1 = Chunk::Load(plan.masks + kBytes),
                   m2 = Chunk::Load(plan.masks + 2 * kBytes);
        const ptrdiff_t o0 = plan.offset[0], o1 = 2 * kBytes + plan.offset[1], o2 = 4 * kBytes + plan.offset[2];
        for (ptrdiff_t t = 0;; t += 3 * kBytes) {
            if (2 * t + o0 > lastWindow) break;
            Chunk::Gather(dst + t, src + 2 * t + o0, m0);
            if (2 * t + o1 > lastWindow) break;
            Chunk::Gather(dst + t + kBytes, src + 2 * t + o1, m1);
            if (2 * t + o2 > lastWindow) break;
            Chunk::Gather(dst + t + 2 * kBytes, src + 2 * t + o2, m2);
        }
    } else {
        int32_t phase = 0;
        for (ptrdiff_t t = 0; 2 * t + plan.offset[phase] <= lastWindow; t += kBytes) {
            Chunk::Gather(dst + t, src + 2 * t + plan.offset[phase], Chunk::Load(plan.masks + phase * kBytes));
            if (++phase == plan.phases) phase = 0;
        }
    }
    Chunk::Gather(dst + bytes - kBytes, src + lastWindow, Chunk::Load(plan.masks + plan.phases * kBytes));
}

// The inner bands: the same run of bandPixels pixels, one band further on each time, with the
// chunk count worked out once for the frame and the masks held in registers (one phase for
// pixels of 1, 2 or 4 bytes, three for 3-byte pixels).
template <class Chunk>
inline void InnerBands(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    constexpr ptrdiff_t kBytes = Chunk::kBytes;
    using Mask = typename Chunk::Mask;
    const ptrdiff_t p = plan.pixelBytes, bandBytes = p * static_cast<ptrdiff_t>(plan.bandPixels);
    const ptrdiff_t chunks = plan.innerChunks, lastWindow = 2 * bandBytes + plan.offset[plan.phases] - 2 * kBytes;
    const int32_t phases = plan.phases;
    const Mask tail = Chunk::Load(plan.masks + phases * kBytes);
    uint8_t* out = dst + static_cast<ptrdiff_t>(plan.innerFirst) * bandBytes;
    const uint8_t* in = src + p * static_cast<ptrdiff_t>(plan.innerFirst * plan.bandPixels - plan.half);
    const ptrdiff_t bands = static_cast<ptrdiff_t>(plan.innerEnd - plan.innerFirst);
    if (phases == 3) {
        const Mask m0 = Chunk::Load(plan.masks), m1 = Chunk::Load(plan.masks + kBytes),
                   m2 = Chunk::Load(plan.masks + 2 * kBytes);
        const ptrdiff_t o0 = plan.offset[0], o1 = 2 * kBytes + plan.offset[1], o2 = 4 * kBytes + plan.offset[2];
        for (ptrdiff_t k = 0; k < bands; ++k, out += bandBytes, in += bandBytes) {
            ptrdiff_t j = 0, t = 0;
            for (; j + 3 <= chunks; j += 3, t += 3 * kBytes) {
                Chunk::Gather(out + t, in + 2 * t + o0, m0);
                Chunk::Gather(out + t + kBytes, in + 2 * t + o1, m1);
                Chunk::Gather(out + t + 2 * kBytes, in + 2 * t + o2, m2);
            }
            if (j < chunks) Chunk::Gather(out + t, in + 2 * t + o0, m0);
            if (j + 1 < chunks) Chunk::Gather(out + t + kBytes, in + 2 * t + o1, m1);
            Chunk::Gather(out + bandBytes - kBytes, in + lastWindow, tail);
        }
    } else if (phases == 1) {
        const Mask m0 = Chunk::Load(plan.masks);
        const ptrdiff_t o0 = plan.offset[0];
        for (ptrdiff_t k = 0; k < bands; ++k, out += bandBytes, in += bandBytes) {
            for (ptrdiff_t t = 0; t < chunks * kBytes; t += kBytes) Chunk::Gather(out + t, in + 2 * t + o0, m0);
            Chunk::Gather(out + bandBytes - kBytes, in + lastWindow, tail);
        }
    } else {
        for (ptrdiff_t k = 0; k < bands; ++k, out += bandBytes, in += bandBytes) {
            int32_t phase = 0;
            for (ptrdiff_t t = 0; t < chunks * kBytes; t += kBytes) {
                Chunk::Gather(out + t, in + 2 * t + plan.offset[phase], Chunk::Load(plan.masks + phase * kBytes));
                if (++phase == phases) phase = 0;
            }
            Chunk::Gather(out + bandBytes - kBytes, in + lastWindow, tail);
        }
    }
}

template <class Chunk>
void RunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    auto gather = [&plan](uint8_t* to, const uint8_t* from, ptrdiff_t pixels) {
        GatherRun<Chunk>(plan, to, from, pixels);
    };
    BandRuns<ptrdiff_t>(plan, src, dst, 0, plan.innerFirst, gather);
    InnerBands<Chunk>(plan, src, dst);
    BandRuns<ptrdiff_t>(plan, src, dst, plan.innerEnd > plan.innerFirst ? plan.innerEnd : plan.innerFirst, plan.bands,
                        gather);
}

// The inner bands as one stretch of chunks, cycling through the frame's masks; the few pixels
// at each end, whose sources may fall outside the row, by the band rule.
template <class Chunk>
void PeriodicRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    constexpr ptrdiff_t kBytes = Chunk::kBytes;
    using Mask = typename Chunk::Mask;
    MapPixels(plan, src, dst, 0, plan.leftPixels);
    const int32_t phases = plan.phases;
    const ptrdiff_t period = phases * kBytes;
    const uint8_t* const masks = plan.masks;
    const int16_t* const offset = plan.offset;
    const uint8_t* in = src + plan.start;
    uint8_t* out = dst + plan.start;
    ptrdiff_t left = plan.mainChunks;
    if (phases == 3) {  // band sizes 2, 4, 8, 16 and 32 of 3-byte pixels: masks held throughout
        const Mask m0 = Chunk::Load(masks), m1 = Chunk::Load(masks + kBytes), m2 = Chunk::Load(masks + 2 * kBytes);
        const ptrdiff_t o0 = offset[0], o1 = kBytes + offset[1], o2 = 2 * kBytes + offset[2];
        for (; left >= 3; left -= 3, in += period, out += period) {
            Chunk::Gather(out, in + o0, m0);
            Chunk::Gather(out + kBytes, in + o1, m1);
            Chunk::Gather(out + 2 * kBytes, in + o2, m2);
        }
    } else if (plan.uniformOffset) {
        const ptrdiff_t o = offset[0];
        for (; left >= phases; left -= phases, in += period, out += period)
            for (ptrdiff_t t = 0; t < period; t += kBytes) Chunk::Gather(out + t, in + t + o, Chunk::Load(masks + t));
    } else {
        for (; left >= phases; left -= phases, in += period, out += period)
            for (int32_t j = 0; j < phases; ++j)
                Chunk::Gather(out + j * kBytes, in + j * kBytes + offset[j], Chunk::Load(masks + j * kBytes));
    }
    for (int32_t j = 0; j < left; ++j)
        Chunk::Gather(out + j * kBytes, in + j * kBytes + offset[j], Chunk::Load(masks + j * kBytes));
    if (plan.tailAt >= 0)
        Chunk::Gather(dst + plan.tailAt, src + plan.tailAt + offset[phases], Chunk::Load(masks + phases * kBytes));
    MapPixels(plan, src, dst, plan.rightFrom, plan.width);
}

}  // namespace column_rows
