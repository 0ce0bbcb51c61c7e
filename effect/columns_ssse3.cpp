// The column pass with SSSE3 (pshufb): 16 bytes of output from two unaligned loads, two
// shuffles and an OR. This file alone is built with -mssse3; it runs only where the CPU has it.
#include <tmmintrin.h>

#include "column_kernels.h"
#include "column_rows.h"

namespace {

struct Ssse3Chunk {
    static constexpr ptrdiff_t kBytes = 16;
    static void Gather(uint8_t* dst, const uint8_t* window, const uint8_t* mask) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16));
        const __m128i lowMask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
        const __m128i highMask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_or_si128(_mm_shuffle_epi8(low, lowMask), _mm_shuffle_epi8(high, highMask)));
    }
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
