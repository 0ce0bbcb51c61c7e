#include "column_plan.h"

#include "mirror_kernels.h"

namespace {

// Row offsets of the vector kernels are ptrdiff_t, doubled for the source side: a 32-bit
// build must not overflow them. Wider rows are left to scalar code.
constexpr int64_t kMaxVectorRowBytes = int64_t{1} << 29;

int64_t Gcd(int64_t a, int64_t b) {
    while (b != 0) {
        const int64_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

bool ChunkSuitsKind(int32_t chunkBytes, MaskKind kind) {
    if (kind == MaskKind::kShufflePair) return chunkBytes == 16;
    return chunkBytes >= 16 && chunkBytes <= 64;  // indices up to 127
}

// Window-relative source indices of one chunk into the plan's encoding. False when a byte
// falls outside the two-chunk window, which the chunk cannot reach.
bool Encode(uint8_t* out, const int64_t* index, int32_t chunkBytes, MaskKind kind) {
    for (int32_t i = 0; i < chunkBytes; ++i)
        if (index[i] < 0 || index[i] >= 2 * chunkBytes) return false;
    if (kind == MaskKind::kPermute) {
        for (int32_t i = 0; i < chunkBytes; ++i) out[i] = static_cast<uint8_t>(index[i]);
        return true;
    }
    for (int32_t i = 0; i < chunkBytes; ++i) {
        const bool low = index[i] < chunkBytes;
        out[i] = low ? static_cast<uint8_t>(index[i]) : 0x80;
        out[chunkBytes + i] = low ? 0x80 : static_cast<uint8_t>(index[i] - chunkBytes);
    }
    return true;
}

bool FitsOffset(int64_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

bool StartVectorPlan(ColumnPlan* plan, int32_t chunkBytes, MaskKind kind, int64_t phases) {
    if (!ChunkSuitsKind(chunkBytes, kind)) return false;
    const int32_t maskBytes = kind == MaskKind::kShufflePair ? 2 * chunkBytes : chunkBytes;
    if (phases > ColumnPlan::kMaxPhases ||
        static_cast<size_t>(phases + 1) * maskBytes > ColumnPlan::kMaskCapacity)
        return false;
    plan->chunkBytes = chunkBytes;
    plan->maskBytes = maskBytes;
    plan->phases = static_cast<int32_t>(phases);
    return true;
}

}  // namespace

void PlanScalar(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size) {
    plan->width = width;
    plan->pixelBytes = pixelBytes;
    plan->size = size;
    plan->mode = ColumnMode::kScalar;
    plan->chunkBytes = plan->maskBytes = plan->phases = 0;
    plan->leftPixels = plan->rightFrom = 0;
    plan->start = plan->mainChunks = 0;
    plan->tailAt = -1;
    plan->bandPixels = (size >= 1 && size < width) ? size : width;
    plan->half = FloorHalf(size);
    plan->minRun = PTRDIFF_MAX;
}

// Inside the inner bands, pixel x takes x - ⌊s/2⌋ + (x mod s): the byte mapping repeats every
// s pixels, so the chunk masks repeat every lcm(s * pixelBytes, chunk) bytes.
bool PlanPeriodic(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
                  MaskKind kind) {
    PlanScalar(plan, width, pixelBytes, size);
    if (size < 1 || size >= width || pixelBytes < 1) return false;
    const int64_t p = pixelBytes, s = size, h = s / 2, chunk = chunkBytes;
    const int64_t rowBytes = p * width;
    if (rowBytes > kMaxVectorRowBytes) return false;
    // From pixel h on no source lies left of the row; below width - (s - 1 - h) none right of it.
    const int64_t firstPixel = h, endPixel = width - (s - 1 - h);
    const int64_t begin = p * firstPixel, end = p * endPixel;
    if (end - begin < chunk) return false;
    const int64_t period = p * s;
    if (!StartVectorPlan(plan, chunkBytes, kind, period / Gcd(period, chunk))) return false;

    auto source = [&](int64_t d) {
        const int64_t x = d / p;
        return p * (x - h + x % s) + d % p;
    };
    int64_t index[64];
    // A chunk's window starts at its lowest source byte, or at `base` when one is given.
    auto encodeChunk = [&](int64_t d, int64_t base, int32_t phase) {
        for (int64_t i = 0; i < chunk; ++i) index[i] = source(d + i) - base;
        return FitsOffset(base - d) && Encode(plan->masks + phase * plan->maskBytes, index, chunkBytes, kind);
    };
    auto lowest = [&](int64_t d) {
        int64_t low = source(d);
        for (int64_t i = 1; i < chunk; ++i)
            if (source(d + i) < low) low = source(d + i);
        return low;
    };
    for (int32_t j = 0; j < plan->phases; ++j) {
        const int64_t d = begin + j * chunk, low = lowest(d);
        if (!encodeChunk(d, low, j)) return false;
        plan->offset[j] = static_cast<int16_t>(low - d);
    }

    int64_t chunks = 0, d = begin;
    while (d + chunk <= end && d + plan->offset[chunks % plan->phases] + 2 * chunk <= rowBytes) {
        ++chunks;
        d += chunk;
    }
    int64_t covered = d;
    plan->tailAt = -1;
    if (d < end) {
        // The last chunk ends the stretch and overlaps the one before it; its window ends at
        // its highest source byte where the row ends too soon for one that starts at its lowest.
        const int64_t tail = (end < d + chunk ? end : d + chunk) - chunk;
        int64_t low = source(tail), high = low;
        for (int64_t i = 1; i < chunk; ++i) {
            const int64_t byte = source(tail + i);
            if (byte < low) low = byte;
            if (byte > high) high = byte;
        }
        const int64_t base = low < rowBytes - 2 * chunk ? low : rowBytes - 2 * chunk;
        if (base >= 0 && high < base + 2 * chunk && encodeChunk(tail, base, plan->phases)) {
            plan->tailAt = static_cast<ptrdiff_t>(tail);
            plan->offset[plan->phases] = static_cast<int16_t>(base - tail);
            covered = tail + chunk;
        }
    }
    if (covered == begin) {
        PlanScalar(plan, width, pixelBytes, size);
        return false;
    }
    plan->mode = ColumnMode::kPeriodic;
    plan->leftPixels = static_cast<int32_t>(firstPixel);
    plan->rightFrom = static_cast<int32_t>(covered / p);  // may redo part of a pixel: same bytes
    plan->start = static_cast<ptrdiff_t>(begin);
    plan->mainChunks = static_cast<ptrdiff_t>(chunks);
    return true;
}

// A run of n pixels takes every second source pixel: output byte t reads byte 2t - (t mod p)
// of the run's source, so the masks repeat every lcm(p, chunk) output bytes.
bool PlanRuns(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
              MaskKind kind) {
    PlanScalar(plan, width, pixelBytes, size);
    if (width < 1 || pixelBytes < 1) return false;
    const int64_t p = pixelBytes, chunk = chunkBytes;
    if (p * width > kMaxVectorRowBytes) return false;
    if (!StartVectorPlan(plan, chunkBytes, kind, p / Gcd(p, chunk))) return false;

    auto source = [&](int64_t t) { return 2 * t - t % p; };
    int64_t index[64];
    for (int32_t j = 0; j < plan->phases; ++j) {
        const int64_t t = j * chunk;
        for (int64_t i = 0; i < chunk; ++i) index[i] = source(t + i) - source(t);
        if (!Encode(plan->masks + j * plan->maskBytes, index, chunkBytes, kind)) return false;
        plan->offset[j] = static_cast<int16_t>(source(t) - 2 * t);
    }
    // The tail chunk of a run of n pixels starts at t = pn - chunk, and its window ends at the
    // last source byte 2pn - p - 1, so it starts at 2t - p whatever n is.
    for (int64_t i = 0; i < chunk; ++i) {
        const int64_t t = i - chunk;  // relative to pn, a multiple of p
        index[i] = 2 * t - ((t % p) + p) % p - (-2 * chunk - p);
    }
    if (!Encode(plan->masks + plan->phases * plan->maskBytes, index, chunkBytes, kind)) return false;
    plan->offset[plan->phases] = static_cast<int16_t>(-p);

    plan->mode = ColumnMode::kRuns;
    // The tail chunk needs a whole chunk of output and a window that starts within the run.
    const int64_t byChunk = CeilDiv(chunk, p), byWindow = CeilDiv(2 * chunk + p, 2 * p);
    plan->minRun = static_cast<ptrdiff_t>(byChunk > byWindow ? byChunk : byWindow);
    return true;
}

void PlanColumns(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
                 MaskKind kind) {
    if (PlanPeriodic(plan, width, pixelBytes, size, chunkBytes, kind)) return;
    PlanRuns(plan, width, pixelBytes, size, chunkBytes, kind);
}
