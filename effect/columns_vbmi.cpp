// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The column pass with AVX-512 VBMI (vpermt2b): 64 bytes of output from two unaligned loads
// and one two-table byte permute. This file alone is built with the AVX-512 flags; it runs
// only where the CPU and the OS have them.
#include <immintrin.h>

#include "column_kernels.h"
#include "column_rows.h"

namespace {

struct VbmiChunk {
    static constexpr ptrdiff_t kBytes = 64, kUnitBytes = 1;
    using Mask = __m512i;  // vpermt2b indices: bit 6 picks the window's second half
    static Mask Load(const uint8_t* bytes) { return _mm512_loadu_si512(bytes); }
    static void Gather(uint8_t* dst, const uint8_t* window, Mask index) {
        const __m512i low = _mm512_loadu_si512(window);
        const __m512i high = _mm512_loadu_si512(window + 64);
        _mm512_storeu_si512(dst, _mm512_permutex2var_epi8(low, index, high));
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, Mask mask) { Gather(dst, window, mask); }
    static constexpr bool kPartial = true;
    static __mmask64 FirstBytes(ptrdiff_t n) {
        return n <= 0 ? 0 : n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    }
    static void GatherPart(uint8_t* dst, const uint8_t* window, Mask index, ptrdiff_t bytes, ptrdiff_t sourceBytes) {
        const __m512i low = _mm512_maskz_loadu_epi8(FirstBytes(sourceBytes), window);
        const __m512i high = _mm512_maskz_loadu_epi8(FirstBytes(sourceBytes - 64), window + 64);
        _mm512_mask_storeu_epi8(dst, FirstBytes(bytes), _mm512_permutex2var_epi8(low, index, high));
    }
};

void PeriodicRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::PeriodicRow<VbmiChunk>(plan, src, dst);
}

void RunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::RunsRow<VbmiChunk>(plan, src, dst);
}

}  // namespace

ColumnKernel VbmiColumnKernel(ColumnMode mode) {
    switch (mode) {
        case ColumnMode::kPeriodic: return PeriodicRow;
        case ColumnMode::kRuns: return RunsRow;
        default: return ScalarColumnsRow;
    }
}
