// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The column pass with SSSE3 (pshufb): 16 bytes of output from two unaligned loads, two
// shuffles and an OR. This file alone is built with -mssse3; it runs only where the CPU has it.
#include <tmmintrin.h>

#include "column_kernels.h"
#include "column_rows.h"

namespace {

struct Ssse3Chunk {
    static constexpr ptrdiff_t kBytes = 16, kUnitBytes = 1;
    static constexpr bool kPartial = false;
    struct Mask {
        __m128i low, high;  // pshufb masks for the window's two halves; bit 7 clears a byte
    };
    // An index below 16 picks from the low half: + 0x70 keeps its low bits and leaves bit 7
    // clear exactly then; - 16 does the same for the high half.
    static Mask Load(const uint8_t* indices) {
        const __m128i index = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices));
        return {_mm_add_epi8(index, _mm_set1_epi8(0x70)), _mm_sub_epi8(index, _mm_set1_epi8(16))};
    }
    static void Gather(uint8_t* dst, const uint8_t* window, Mask mask) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_or_si128(_mm_shuffle_epi8(low, mask.low), _mm_shuffle_epi8(high, mask.high)));
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, Mask mask) { Gather(dst, window, mask); }
};

void PeriodicRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::PeriodicRow<Ssse3Chunk>(plan, src, dst);
}

void RunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::RunsRow<Ssse3Chunk>(plan, src, dst);
}

}  // namespace

ColumnKernel Ssse3ColumnKernel(ColumnMode mode) {
    switch (mode) {
        case ColumnMode::kPeriodic: return PeriodicRow;
        case ColumnMode::kRuns: return RunsRow;
        default: return ScalarColumnsRow;
    }
}
