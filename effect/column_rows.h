// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The row loops of the column pass, shared by every chunk width. A Chunk type supplies
// kBytes, kUnitBytes (1, or 4 for kernels that move whole 4-byte pixels), a Mask type with
// Load(indices), and Gather(dst, window, mask) and GatherTail(dst, window, mask): kBytes bytes
// of output, unit i being unit indices[i] of the 2 * kBytes bytes at window. GatherTail serves
// the tail masks, where a kernel with fixed shuffles needs the other one. A Chunk with kPartial
// also has GatherPart(dst, window, mask, units, sourceUnits): the first units units of a
// chunk from the first sourceUnits units of its window, touching no other byte. Masks are loaded into
// locals before the loops: stores through uint8_t* may alias anything in memory, so a mask kept
// there would be read again for every chunk. Each vector file instantiates these with its own
// Chunk inside an unnamed namespace, so nothing built with its instruction set is shared with
// other files; for the same reason these loops call no inline function of another header, and
// the helpers here have internal linkage.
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

// The pixels of a row end that keep their own: a few dozen bytes, often less. Fixed-size
// copies become plain moves, where a call of the C library's memcpy would cost more than the
// bytes (under Wine most of all, where it is a call into msvcrt).
static inline void CopyBytes(uint8_t* dst, const uint8_t* src, size_t bytes) {
    if (bytes >= 16) {
        size_t i = 0;
        for (; i + 16 < bytes; i += 16) std::memcpy(dst + i, src + i, 16);
        std::memcpy(dst + bytes - 16, src + bytes - 16, 16);
    } else if (bytes >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + bytes - 8, src + bytes - 8, 8);
    } else if (bytes >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + bytes - 4, src + bytes - 4, 4);
    } else {
        for (size_t i = 0; i < bytes; ++i) dst[i] = src[i];
    }
}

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
            CopyBytes(dst + p * first, src + p * first, static_cast<size_t>(p * (end - first)));
            continue;
        }
        if (from > first) CopyBytes(dst + p * first, src + p * first, static_cast<size_t>(p * (from - first)));
        gatherRun(dst + p * from, src + p * (2 * from - c), static_cast<ptrdiff_t>(to - from));
        if (to < end) CopyBytes(dst + p * to, src + p * to, static_cast<size_t>(p * (end - to)));
    }
}

// One band that is not inner, in the pieces the planner cut it into, with the same chunks and
// masks as the inner bands.
template <class Chunk>
__attribute__((always_inline)) inline void EdgeBand(const ColumnPlan& plan, const ColumnEdge& edge, const uint8_t* src,
                                                    uint8_t* dst, typename Chunk::Mask mask, typename Chunk::Mask tail) {
    const ptrdiff_t stepBytes = Chunk::kUnitBytes * plan.runStep;
    if (edge.ownBeforeBytes != 0)
        CopyBytes(dst + edge.ownBefore, src + edge.ownBefore, static_cast<size_t>(edge.ownBeforeBytes));
    uint8_t* const out = dst + edge.runAt;
    const uint8_t* const in = src + edge.runFrom;
    for (ptrdiff_t t = 0; t < edge.chunksBytes; t += stepBytes) Chunk::Gather(out + t, in + 2 * t, mask);
    if (edge.pixels != 0) {
        if constexpr (Chunk::kPartial) {
            // Masked loads and stores touch only the pieces' own sources and pixels.
            constexpr ptrdiff_t kUnit = Chunk::kUnitBytes;
            const ptrdiff_t pixelUnits = plan.pixelBytes / kUnit, units = edge.pixels * pixelUnits;
            for (ptrdiff_t t = 0; t < units; t += plan.runStep) {
                const ptrdiff_t n = units - t < plan.runStep ? units - t : plan.runStep;
                Chunk::GatherPart(dst + edge.pixelsAt + kUnit * t, src + edge.pixelsFrom + kUnit * 2 * t, mask, n,
                                  2 * n - pixelUnits);
            }
        } else {
            GatherPixels(dst + edge.pixelsAt, src + edge.pixelsFrom, edge.pixels, plan.pixelBytes);
        }
    }
    if (edge.tailAt >= 0) Chunk::GatherTail(dst + edge.tailAt, src + edge.tailFrom, tail);
    if (edge.ownAfterBytes != 0)
        CopyBytes(dst + edge.ownAfter, src + edge.ownAfter, static_cast<size_t>(edge.ownAfterBytes));
}

// Edges [from, to) with a copy of the code for every slot: the chunk counts and copy sizes
// differ from band to band but not from row to row, so each slot's branches, taken the same
// way in every row, are foreseen, where a loop over the edges would mispredict its exits.
template <class Chunk, int32_t kSlot = 0>
__attribute__((always_inline)) inline void EdgeBands(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst,
                                                     int32_t from, int32_t to, typename Chunk::Mask mask,
                                                     typename Chunk::Mask tail) {
    if constexpr (kSlot < ColumnPlan::kMaxEdges) {
        if (kSlot >= to) return;
        if (kSlot >= from) EdgeBand<Chunk>(plan, plan.edges[kSlot], src, dst, mask, tail);
        EdgeBands<Chunk, kSlot + 1>(plan, src, dst, from, to, mask, tail);
    }
}

// The inner bands: the same run of bandPixels pixels, one band further on each time, with the
// chunk count worked out once for the frame.
template <class Chunk>
inline void InnerBands(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst, typename Chunk::Mask mask,
                       typename Chunk::Mask tail) {
    constexpr ptrdiff_t kUnit = Chunk::kUnitBytes, kUnits = Chunk::kBytes / Chunk::kUnitBytes;
    const ptrdiff_t p = plan.pixelBytes, bandBytes = p * static_cast<ptrdiff_t>(plan.bandPixels);
    const ptrdiff_t bandUnits = bandBytes / kUnit;
    const ptrdiff_t stepBytes = kUnit * plan.runStep, chunksBytes = stepBytes * plan.innerChunks;
    const ptrdiff_t tailAt = kUnit * (bandUnits - kUnits), tailWindow = kUnit * (2 * bandUnits + plan.offset[1] - 2 * kUnits);
    uint8_t* out = dst + static_cast<ptrdiff_t>(plan.innerFirst) * bandBytes;
    const uint8_t* in = src + p * static_cast<ptrdiff_t>(plan.innerFirst * plan.bandPixels - plan.half);
    const ptrdiff_t bands = static_cast<ptrdiff_t>(plan.innerEnd - plan.innerFirst);
    const ptrdiff_t ahead = plan.prefetchBytes;
    for (ptrdiff_t k = 0; k < bands; ++k, out += bandBytes, in += bandBytes) {
        // A band's sources go forward twice as fast as its output and then back half way,
        // which the hardware's streams follow poorly; each band fetches the lines that a band
        // further on will first need. A prefetch never faults, past the row's end neither.
        if (ahead != 0)
            for (ptrdiff_t line = 0; line < bandBytes; line += 64) __builtin_prefetch(in + ahead + line);
        for (ptrdiff_t t = 0; t < chunksBytes; t += stepBytes) Chunk::Gather(out + t, in + 2 * t, mask);
        Chunk::GatherTail(out + tailAt, in + tailWindow, tail);
    }
}

// Both masks are held in registers for the whole row, the edges' chunks included.
template <class Chunk>
void RunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    constexpr ptrdiff_t kUnits = Chunk::kBytes / Chunk::kUnitBytes;
    using Mask = typename Chunk::Mask;
    const Mask mask = Chunk::Load(plan.masks), tail = Chunk::Load(plan.masks + kUnits);
    if (plan.edgesBefore != 0) EdgeBand<Chunk>(plan, plan.edges[0], src, dst, mask, tail);
    InnerBands<Chunk>(plan, src, dst, mask, tail);
    EdgeBands<Chunk>(plan, src, dst, plan.edgesBefore, plan.edgeCount, mask, tail);
}

// The inner bands as one stretch of chunks, cycling through the frame's masks; the few pixels
// at each end, whose sources may fall outside the row, by the band rule.
template <class Chunk>
void PeriodicRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    constexpr ptrdiff_t kUnit = Chunk::kUnitBytes, kUnits = Chunk::kBytes / Chunk::kUnitBytes;
    using Mask = typename Chunk::Mask;
    MapPixels(plan, src, dst, 0, plan.leftPixels);
    const int32_t phases = plan.phases;
    const ptrdiff_t period = phases * kUnits;
    const uint8_t* const masks = plan.masks;
    const int16_t* const offset = plan.offset;
    const uint8_t* in = src + kUnit * plan.start;
    uint8_t* out = dst + kUnit * plan.start;
    ptrdiff_t left = plan.mainChunks;
    if (phases == 3) {  // band sizes 2, 4, 8, 16 and 32 of 3-byte pixels: masks held throughout
        const Mask m0 = Chunk::Load(masks), m1 = Chunk::Load(masks + kUnits), m2 = Chunk::Load(masks + 2 * kUnits);
        const ptrdiff_t o0 = kUnit * offset[0], o1 = kUnit * (kUnits + offset[1]), o2 = kUnit * (2 * kUnits + offset[2]);
        for (; left >= 3; left -= 3, in += kUnit * period, out += kUnit * period) {
            Chunk::Gather(out, in + o0, m0);
            Chunk::Gather(out + kUnit * kUnits, in + o1, m1);
            Chunk::Gather(out + kUnit * 2 * kUnits, in + o2, m2);
        }
    } else if (phases == 1) {
        const Mask m0 = Chunk::Load(masks);
        const ptrdiff_t o0 = kUnit * offset[0];
        for (; left >= 1; --left, in += kUnit * kUnits, out += kUnit * kUnits) Chunk::Gather(out, in + o0, m0);
    } else if (plan.uniformOffset) {
        const ptrdiff_t o = offset[0];
        for (; left >= phases; left -= phases, in += kUnit * period, out += kUnit * period)
            for (ptrdiff_t t = 0; t < period; t += kUnits)
                Chunk::Gather(out + kUnit * t, in + kUnit * (t + o), Chunk::Load(masks + t));
    } else {
        for (; left >= phases; left -= phases, in += kUnit * period, out += kUnit * period)
            for (int32_t j = 0; j < phases; ++j)
                Chunk::Gather(out + kUnit * j * kUnits, in + kUnit * (j * kUnits + offset[j]),
                              Chunk::Load(masks + j * kUnits));
    }
    for (int32_t j = 0; j < left; ++j)
        Chunk::Gather(out + kUnit * j * kUnits, in + kUnit * (j * kUnits + offset[j]), Chunk::Load(masks + j * kUnits));
    if (plan.tailAt >= 0)
        Chunk::GatherTail(dst + kUnit * plan.tailAt, src + kUnit * (plan.tailAt + offset[phases]),
                          Chunk::Load(masks + phases * kUnits));
    MapPixels(plan, src, dst, plan.rightFrom, plan.width);
}

}  // namespace column_rows
