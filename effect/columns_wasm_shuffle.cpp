// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The column pass's runs in WebAssembly with shuffles fixed when compiling, for 4-byte and
// 3-byte pixels. A run's chunk and its tail read the same bytes of their windows wherever the
// run starts, so neither needs the plan's masks: 4-byte pixels are every other dword of two
// loads (V8 makes it one shufps), 3-byte ones two swizzles of constant masks whose unused lanes
// have the top bit set, which V8 makes bare pshufbs without the saturating add that a mask it
// cannot see needs. The inner bands' chunks are counted once a frame, so a band of a few
// chunks runs as straight code. Bands of 2 pixels, too short for runs, have a pattern of their
// own that needs one load a chunk. Built only into the SIMD module.
#include <wasm_simd128.h>

#include "column_kernels.h"
#include "column_rows.h"
#include "wasm_dword_chunk.h"

namespace {

constexpr int8_t kNone = -128;  // a swizzle lane that gives 0

// 5 pixels of 3 bytes a chunk: byte i is byte 2i - i mod 3 of the window, the first 9 from its
// low half and the next 6 from its high half; the 16th, the next pixel's first, is written
// again by the next chunk or the tail. The tail's window ends at the run's last source byte,
// 3 bytes before twice the tail's place, so its byte i is byte 2i + 3 - (i + 2) mod 3.
struct RgbChunk {
    static constexpr ptrdiff_t kBytes = 16, kUnitBytes = 1, kStepBytes = 15;
    static constexpr bool kPartial = false;
    struct Mask {};
    static Mask Load(const uint8_t*) { return {}; }
    static void Gather(uint8_t* dst, const uint8_t* window, Mask = {}) {
        const v128_t low = wasm_v128_load(window), high = wasm_v128_load(window + 16);
        const v128_t fromLow = wasm_i8x16_const(0, 1, 2, 6, 7, 8, 12, 13, 14, kNone, kNone, kNone, kNone, kNone,
                                                kNone, kNone);
        const v128_t fromHigh = wasm_i8x16_const(kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, 2, 3,
                                                 4, 8, 9, 10, 14);
        wasm_v128_store(dst, wasm_v128_or(wasm_i8x16_swizzle(low, fromLow), wasm_i8x16_swizzle(high, fromHigh)));
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, Mask = {}) {
        const v128_t low = wasm_v128_load(window), high = wasm_v128_load(window + 16);
        const v128_t fromLow = wasm_i8x16_const(1, 5, 6, 7, 11, 12, 13, kNone, kNone, kNone, kNone, kNone, kNone,
                                                kNone, kNone, kNone);
        const v128_t fromHigh = wasm_i8x16_const(kNone, kNone, kNone, kNone, kNone, kNone, kNone, 1, 2, 3, 7, 8, 9,
                                                 13, 14, 15);
        wasm_v128_store(dst, wasm_v128_or(wasm_i8x16_swizzle(low, fromLow), wasm_i8x16_swizzle(high, fromHigh)));
    }
};

// Bands of 2 pixels: pixel x shows x - 1 when x is even and itself when odd, so from pixel 1 on
// the output is every odd pixel twice, and a chunk needs a single load. Pixel 0 keeps its own.
// 4-byte pixels: 4 a chunk, pixels 0 and 2 of the load each twice; 4 chunks a turn.
struct DwordPairs {
    static constexpr ptrdiff_t kPixelBytes = 4;
    static constexpr ptrdiff_t kStep = 16;   // pixels a turn
    static constexpr ptrdiff_t kReach = 16;  // pixels a turn reads and writes from its first
    static void Gather(uint8_t* dst, const uint8_t* src) {
#pragma clang loop unroll(full)
        for (int i = 0; i < 64; i += 16) {
            const v128_t v = wasm_v128_load(src + i);
            wasm_v128_store(dst + i, wasm_i32x4_shuffle(v, v, 0, 0, 2, 2));
        }
    }
};

// 3-byte pixels: 5 a chunk, chunks in pairs, two pairs a turn. The first of a pair starts at an
// odd pixel and reads its load from there; the second starts at an even one, whose source is
// the pixel before it, and reads from that. Each chunk's 16th byte is written again by the
// next chunk or the row's end.
struct RgbPairs {
    static constexpr ptrdiff_t kPixelBytes = 3;
    static constexpr ptrdiff_t kStep = 20;
    static constexpr ptrdiff_t kReach = 21;  // the last chunk's store ends at byte 61
    static void Gather(uint8_t* dst, const uint8_t* src) {
#pragma clang loop unroll(full)
        for (int i = 0; i < 60; i += 30) {
            const v128_t first = wasm_v128_load(src + i), second = wasm_v128_load(src + i + 12);
            wasm_v128_store(dst + i,
                            wasm_i8x16_swizzle(first, wasm_i8x16_const(0, 1, 2, 0, 1, 2, 6, 7, 8, 6, 7, 8, 12, 13, 14, 12)));
            wasm_v128_store(dst + i + 15, wasm_i8x16_swizzle(second, wasm_i8x16_const(0, 1, 2, 6, 7, 8, 6, 7, 8, 12, 13,
                                                                                       14, 12, 13, 14, kNone)));
        }
    }
};

// Band size 2 of the frame's plan (periodic or not: only its band rule for the row's ends is read).
template <class Pairs>
void PairsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    constexpr ptrdiff_t p = Pairs::kPixelBytes;
    const ptrdiff_t width = plan.width;
    ptrdiff_t x = 1;
    for (; x + Pairs::kReach <= width; x += Pairs::kStep) Pairs::Gather(dst + p * x, src + p * x);
    MapPixels(plan, src, dst, 0, 1);
    MapPixels(plan, src, dst, x, width);
}

// The inner bands, one band further on each time. kChunks > 0: that many chunks a band, as
// straight code whose offsets are constants of the loads and stores; 0: the frame's count, two
// chunks a turn. WebAssembly has no prefetch; loads of a byte a line 2 KB ahead, and rows
// gathered in the cache and then copied out whole, both made 4K frames slower, so the plan's
// read-ahead distance is not read.
template <class Chunk, int kChunks>
void InnerBands(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    constexpr ptrdiff_t kUnit = Chunk::kUnitBytes, kStep = Chunk::kStepBytes;
    const ptrdiff_t bandBytes = plan.pixelBytes * static_cast<ptrdiff_t>(plan.bandPixels);
    const ptrdiff_t chunksBytes = kStep * plan.innerChunks;
    const ptrdiff_t tailAt = bandBytes - Chunk::kBytes;
    const ptrdiff_t tailWindow = 2 * bandBytes + kUnit * plan.offset[1] - 2 * Chunk::kBytes;
    uint8_t* out = dst + static_cast<ptrdiff_t>(plan.innerFirst) * bandBytes;
    const uint8_t* in = src + plan.pixelBytes * static_cast<ptrdiff_t>(plan.innerFirst * plan.bandPixels - plan.half);
    const ptrdiff_t bands = static_cast<ptrdiff_t>(plan.innerEnd - plan.innerFirst);
    for (ptrdiff_t k = 0; k < bands; ++k, out += bandBytes, in += bandBytes) {
        if constexpr (kChunks > 0) {
#pragma clang loop unroll(full)
            for (int j = 0; j < kChunks; ++j) Chunk::Gather(out + j * kStep, in + 2 * j * kStep);
        } else {
            ptrdiff_t t = 0;
            for (; t + kStep < chunksBytes; t += 2 * kStep) {
                Chunk::Gather(out + t, in + 2 * t);
                Chunk::Gather(out + t + kStep, in + 2 * t + 2 * kStep);
            }
            if (t < chunksBytes) Chunk::Gather(out + t, in + 2 * t);
        }
        Chunk::GatherTail(out + tailAt, in + tailWindow);
    }
}

// The chunk count is the frame's, so the switch goes the same way in every row.
template <class Chunk>
void RunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    const typename Chunk::Mask none;
    if (plan.edgesBefore != 0) column_rows::EdgeBand<Chunk>(plan, plan.edges[0], src, dst, none, none);
    switch (plan.innerChunks) {  // bands of up to 4 chunks, the page's smaller band sizes
        case 1: InnerBands<Chunk, 1>(plan, src, dst); break;
        case 2: InnerBands<Chunk, 2>(plan, src, dst); break;
        case 3: InnerBands<Chunk, 3>(plan, src, dst); break;
        case 4: InnerBands<Chunk, 4>(plan, src, dst); break;
        default: InnerBands<Chunk, 0>(plan, src, dst); break;
    }
    column_rows::EdgeBands<Chunk>(plan, src, dst, plan.edgesBefore, plan.edgeCount, none, none);
}

// Both layouts of a pixel size in one function. V8 inlines a kernel as small as PairsRow into
// the render loop's call, and there it ran at half its speed (Chromium 156, 4K frames, against
// --no-wasm-inlining); this one is far above the size V8 inlines.
template <class Chunk, class Pairs>
void BandsOrPairsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    if (plan.mode == ColumnMode::kRuns)
        RunsRow<Chunk>(plan, src, dst);
    else
        PairsRow<Pairs>(plan, src, dst);
}

}  // namespace

ColumnKernel WasmDwordBandsColumnKernel(ColumnMode mode) {
    return mode == ColumnMode::kRuns ? BandsOrPairsRow<WasmDwordChunk, DwordPairs> : ScalarColumnsRow;
}

ColumnKernel WasmDwordPairsColumnKernel(ColumnMode mode) {
    return mode == ColumnMode::kPeriodic ? BandsOrPairsRow<WasmDwordChunk, DwordPairs> : ScalarColumnsRow;
}

ColumnKernel WasmRgbPairsColumnKernel(ColumnMode mode) {
    return mode == ColumnMode::kPeriodic ? BandsOrPairsRow<RgbChunk, RgbPairs> : ScalarColumnsRow;
}

ColumnKernel WasmRgbBandsColumnKernel(ColumnMode mode) {
    return mode == ColumnMode::kRuns ? BandsOrPairsRow<RgbChunk, RgbPairs> : ScalarColumnsRow;
}
