// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The column pass over 4-byte pixels with SSE2 alone: inside a band, 4 pixels of output are
// every other pixel of two unaligned loads, one shufps. A run's chunks all take the even
// pixels of their window and its tail the odd ones, so the shuffles are fixed and the plan's
// masks are not read. Only runs use it (bands of at least a chunk and a pixel); narrower bands
// are the byte kernels'. SSE2 is the baseline of both builds, so this runs on every CPU.
#include <emmintrin.h>

#include "column_kernels.h"
#include "column_rows.h"

namespace {

struct Sse2DwordChunk {
    static constexpr ptrdiff_t kBytes = 16, kUnitBytes = 4;
    static constexpr bool kPartial = false;
    struct Mask {};
    static Mask Load(const uint8_t*) { return {}; }
    static __m128 Pick(const uint8_t* window, int even) {
        const __m128 low = _mm_loadu_ps(reinterpret_cast<const float*>(window));
        const __m128 high = _mm_loadu_ps(reinterpret_cast<const float*>(window + 16));
        return even ? _mm_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0)) : _mm_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
    }
    // The pixels move as floats' bit patterns: shufps and unaligned float moves leave every
    // bit as it is, NaNs included.
    static void Gather(uint8_t* dst, const uint8_t* window, Mask) {
        _mm_storeu_ps(reinterpret_cast<float*>(dst), Pick(window, 1));
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, Mask) {
        _mm_storeu_ps(reinterpret_cast<float*>(dst), Pick(window, 0));
    }
};

void RunsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst) {
    column_rows::RunsRow<Sse2DwordChunk>(plan, src, dst);
}

}  // namespace

ColumnKernel Sse2DwordColumnKernel(ColumnMode mode) { return mode == ColumnMode::kRuns ? RunsRow : ScalarColumnsRow; }
