// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The column pass over 4-byte pixels with AVX-512F (vpermt2d): 16 pixels of output from two
// unaligned loads and one two-table dword permute. Inside a band the output is every other
// pixel of the two loads; bands narrower than a chunk take one index vector per phase. The
// plans count whole pixels, so no byte table is involved. This file alone is built with
// -mavx512f; it runs only where the CPU and the OS have it.
#include <immintrin.h>

#include "column_kernels.h"
#include "column_rows.h"

namespace {

struct Avx512DwordChunk {
    static constexpr ptrdiff_t kBytes = 64, kUnitBytes = 4;
    using Mask = __m512i;  // vpermt2d indices: bit 4 picks the window's second half
    static Mask Load(const uint8_t* indices) {
        return _mm512_maskz_cvtepu8_epi32(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices)));
    }
    static void Gather(uint8_t* dst, const uint8_t* window, Mask index) {
        const __m512i low = _mm512_loadu_si512(window);
        const __m512i high = _mm512_loadu_si512(window + 64);
        _mm512_storeu_si512(dst, _mm512_permutex2var_epi32(low, index, high));
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, Mask index) { Gather(dst, window, index); }
    static constexpr bool kPartial = true;
    static __mmask16 FirstPixels(ptrdiff_t n) {
        return static_cast<__mmask16>(n <= 0 ? 0 : n >= 16 ? 0xFFFF : (1u << n) - 1);
    }
    static void GatherPart(uint8_t* dst, const uint8_t* window, Mask index, ptrdiff_t pixels, ptrdiff_t sourcePixels) {
        const __m512i low = _mm512_maskz_loadu_epi32(FirstPixels(sourcePixels), window);
        const __m512i high = _mm512_maskz_loadu_epi32(FirstPixels(sourcePixels - 16), window + 64);
        _mm512_mask_storeu_epi32(dst, FirstPixels(pixels), _mm512_permutex2var_epi32(low, index, high));
    }
};

void PeriodicRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::PeriodicRow<Avx512DwordChunk>(plan, src, dst);
}

void RunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::RunsRow<Avx512DwordChunk>(plan, src, dst);
}

}  // namespace

ColumnKernel Avx512DwordColumnKernel(ColumnMode mode) {
    switch (mode) {
        case ColumnMode::kPeriodic: return PeriodicRow;
        case ColumnMode::kRuns: return RunsRow;
        default: return ScalarColumnsRow;
    }
}
