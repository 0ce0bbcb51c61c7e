// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The column pass with WebAssembly SIMD. For 4-byte pixels in bands of at least a chunk: every
// other pixel of two unaligned loads in one constant shuffle, as the SSE2 dword path does with
// shufps. For every other frame: 16 bytes of output from two unaligned loads, two swizzles and
// an OR, as the SSSE3 path does with pshufb. Built only into the SIMD module.
#include <wasm_simd128.h>

#include "column_kernels.h"
#include "column_rows.h"
#include "wasm_dword_chunk.h"

namespace {

struct WasmSimdChunk {
    static constexpr ptrdiff_t kBytes = 16, kUnitBytes = 1;
    static constexpr bool kPartial = false;
    struct Mask {
        v128_t low, high;  // swizzle indices into the window's two halves
    };
    // A swizzle index of 16 or more gives 0: an index below 16 picks from the low half as it
    // is, and minus 16 wraps it past 15 for the high half, and the other way round.
    static Mask Load(const uint8_t* indices) {
        const v128_t index = wasm_v128_load(indices);
        return {index, wasm_i8x16_sub(index, wasm_i8x16_splat(16))};
    }
    static void Gather(uint8_t* dst, const uint8_t* window, Mask mask) {
        const v128_t low = wasm_v128_load(window);
        const v128_t high = wasm_v128_load(window + 16);
        wasm_v128_store(dst, wasm_v128_or(wasm_i8x16_swizzle(low, mask.low), wasm_i8x16_swizzle(high, mask.high)));
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, Mask mask) { Gather(dst, window, mask); }
};

void DwordRunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::RunsRow<WasmDwordChunk>(plan, src, dst);
}

void PeriodicRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::PeriodicRow<WasmSimdChunk>(plan, src, dst);
}

void RunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::RunsRow<WasmSimdChunk>(plan, src, dst);
}

}  // namespace

ColumnKernel WasmDwordColumnKernel(ColumnMode mode) { return mode == ColumnMode::kRuns ? DwordRunsRow : ScalarColumnsRow; }

ColumnKernel WasmSimdColumnKernel(ColumnMode mode) {
    switch (mode) {
        case ColumnMode::kPeriodic: return PeriodicRow;
        case ColumnMode::kRuns: return RunsRow;
        default: return ScalarColumnsRow;
    }
}
