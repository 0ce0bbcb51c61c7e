// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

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

bool FitsOffset(int64_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// Sources relative to the window start into a mask; false when one falls outside the window
// of two chunks, which the chunk cannot reach.
bool Encode(uint8_t* mask, const int64_t* sources, int64_t base, int32_t chunk) {
    for (int32_t i = 0; i < chunk; ++i) {
        const int64_t index = sources[i] - base;
        if (index < 0 || index >= 2 * chunk) return false;
        mask[i] = static_cast<uint8_t>(index);
    }
    return true;
}

bool StartVectorPlan(ColumnPlan* plan, int32_t chunkBytes, int32_t unitBytes, int64_t phases) {
    if (chunkBytes != 16 && chunkBytes != 64) return false;
    if (unitBytes != 1 && unitBytes != 4) return false;
    const int64_t chunk = chunkBytes / unitBytes;
    if (phases > ColumnPlan::kMaxPhases || static_cast<size_t>(phases + 1) * chunk > ColumnPlan::kMaskCapacity)
        return false;
    plan->chunkBytes = chunkBytes;
    plan->unitBytes = unitBytes;
    plan->phases = static_cast<int32_t>(phases);
    return true;
}

// Units of a pixel, or 0 when the pixels are not whole units.
int64_t PixelUnits(int32_t pixelBytes, int32_t unitBytes) {
    if (pixelBytes < 1 || unitBytes < 1 || pixelBytes % unitBytes != 0) return 0;
    if (unitBytes != 1 && pixelBytes != unitBytes) return 0;
    return pixelBytes / unitBytes;
}

// Inside the inner bands byte d reads byte d + p((x mod s) - h) of the source, x = ⌊d/p⌋:
// with k = d mod ps that is p(⌊k/p⌋ - h), counted here without dividing per byte.
class InnerSources {
  public:
    InnerSources(int64_t p, int64_t s, int64_t h) : p_(p), s_(s), h_(h) {}

    // Sources of bytes d .. d + n - 1, and their lowest and highest.
    void Fill(int64_t d, int32_t n, int64_t* sources, int64_t* lowest, int64_t* highest) const {
        const int64_t k = d % (p_ * s_);
        int64_t pixel = k / p_, byte = k % p_;
        *lowest = INT64_MAX;
        *highest = INT64_MIN;
        for (int32_t i = 0; i < n; ++i) {
            sources[i] = d + i + p_ * (pixel - h_);
            if (sources[i] < *lowest) *lowest = sources[i];
            if (sources[i] > *highest) *highest = sources[i];
            if (++byte == p_) {
                byte = 0;
                if (++pixel == s_) pixel = 0;
            }
        }
    }

  private:
    int64_t p_, s_, h_;
};

// Band k of a runs plan as the row loop of the vector kernels takes it apart: the same pieces
// that a band outside the inner ones would be cut into row after row, once for the frame.
// The window of a chunk may reach past the run's sources but never past the row.
ColumnEdge PlanEdge(const ColumnPlan& plan, int64_t k) {
    const int64_t p = plan.pixelBytes, unit = plan.unitBytes, width = plan.width;
    const int64_t first = k * plan.bandPixels;
    const int64_t end = first + plan.bandPixels < width ? first + plan.bandPixels : width;
    const int64_t c = first + plan.half;
    // Sources 2x - c within 0..width - 1: x from ⌈c/2⌉ to ⌊(width - 1 + c)/2⌋.
    const int64_t lowest = c >= 0 ? (c + 1) / 2 : -(-c / 2);
    const int64_t highest = (width - 1 + c) >= 0 ? (width - 1 + c) / 2 : -((1 - (width - 1 + c)) / 2);
    const int64_t from = lowest > first ? lowest : first;
    const int64_t to = highest + 1 < end ? highest + 1 : end;
    ColumnEdge edge;
    if (from >= to) {
        edge.ownBefore = static_cast<ptrdiff_t>(p * first);
        edge.ownBeforeBytes = static_cast<ptrdiff_t>(p * (end - first));
        return edge;
    }
    edge.ownBefore = static_cast<ptrdiff_t>(p * first);
    edge.ownBeforeBytes = static_cast<ptrdiff_t>(p * (from - first));
    edge.ownAfter = static_cast<ptrdiff_t>(p * to);
    edge.ownAfterBytes = static_cast<ptrdiff_t>(p * (end - to));
    const int64_t runAt = p * from, runFrom = p * (2 * from - c), pixels = to - from;
    edge.runAt = static_cast<ptrdiff_t>(runAt);
    edge.runFrom = static_cast<ptrdiff_t>(runFrom);
    if (pixels < plan.minRun) {
        edge.pixelsAt = edge.runAt;
        edge.pixelsFrom = edge.runFrom;
        edge.pixels = static_cast<ptrdiff_t>(pixels);
        return edge;
    }
    // In units from here on, as the chunks count them.
    const int64_t chunk = plan.chunkBytes / unit, pixelUnits = p / unit;
    const int64_t units = pixels * pixelUnits, readable = (p * width - runFrom) / unit;
    const int64_t lastChunk = units - chunk, lastRead = readable - 2 * chunk;
    int64_t t = 0;
    while (t <= lastChunk && 2 * t <= lastRead) t += plan.runStep;
    edge.chunksBytes = static_cast<ptrdiff_t>(unit * t);
    if (t < lastChunk) {
        edge.pixelsAt = static_cast<ptrdiff_t>(runAt + unit * t);
        edge.pixelsFrom = static_cast<ptrdiff_t>(runFrom + unit * 2 * t);
        edge.pixels = static_cast<ptrdiff_t>((lastChunk - t + pixelUnits - 1) / pixelUnits);
    }
    edge.tailAt = static_cast<ptrdiff_t>(runAt + unit * lastChunk);
    edge.tailFrom = static_cast<ptrdiff_t>(runFrom + unit * (2 * units + plan.offset[1] - 2 * chunk));
    return edge;
}

// Every band that is not inner, as edges; false where more of them than the plan holds.
bool PlanEdges(ColumnPlan* plan) {
    const int64_t after = plan->innerEnd > plan->innerFirst ? plan->innerEnd : plan->innerFirst;
    if (plan->innerFirst + (plan->bands - after) > ColumnPlan::kMaxEdges) return false;
    int32_t n = 0;
    for (int64_t k = 0; k < plan->innerFirst; ++k) plan->edges[n++] = PlanEdge(*plan, k);
    plan->edgesBefore = n;
    for (int64_t k = after; k < plan->bands; ++k) plan->edges[n++] = PlanEdge(*plan, k);
    plan->edgeCount = n;
    return true;
}

}  // namespace

void PlanScalar(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size) {
    plan->width = width;
    plan->pixelBytes = pixelBytes;
    plan->size = size;
    plan->mode = ColumnMode::kScalar;
    plan->chunkBytes = plan->phases = 0;
    plan->unitBytes = 1;
    plan->leftPixels = plan->rightFrom = 0;
    plan->start = plan->mainChunks = 0;
    plan->tailAt = -1;
    plan->uniformOffset = false;
    plan->bandPixels = (size >= 1 && size < width) ? size : width;
    plan->bands = width > 0 ? (static_cast<int64_t>(width) + plan->bandPixels - 1) / plan->bandPixels : 0;
    plan->half = FloorHalf(size);
    plan->minRun = PTRDIFF_MAX;
    plan->runStep = 0;
    plan->innerFirst = plan->innerEnd = 0;
    plan->innerChunks = 0;
    plan->prefetchBytes = 0;
    plan->edgesBefore = plan->edgeCount = 0;
}

// The byte mapping of the inner bands repeats every s pixels, so the chunk masks repeat every
// lcm(s * pixelBytes, chunk) bytes.
bool PlanPeriodic(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
                  int32_t unitBytes) {
    PlanScalar(plan, width, pixelBytes, size);
    const int64_t p = PixelUnits(pixelBytes, unitBytes);
    if (size < 1 || size >= width || p == 0) return false;
    if (static_cast<int64_t>(pixelBytes) * width > kMaxVectorRowBytes) return false;
    const int64_t s = size, h = s / 2, chunk = chunkBytes / unitBytes;
    const int64_t rowUnits = p * width;
    // From pixel h on no source lies left of the row; below width - (s - 1 - h) none right of it.
    const int64_t firstPixel = h, endPixel = width - (s - 1 - h);
    const int64_t begin = p * firstPixel, end = p * endPixel;
    if (end - begin < chunk) return false;
    const int64_t period = p * s;
    if (!StartVectorPlan(plan, chunkBytes, unitBytes, period / Gcd(period, chunk))) return false;

    const InnerSources inner(p, s, h);
    int64_t sources[64], low, high;
    int64_t commonLow = INT64_MAX, commonHigh = INT64_MIN;
    for (int32_t j = 0; j < plan->phases; ++j) {
        const int64_t d = begin + j * chunk;
        inner.Fill(d, static_cast<int32_t>(chunk), sources, &low, &high);
        if (low - d < commonLow) commonLow = low - d;
        if (high - d > commonHigh) commonHigh = high - d;
    }
    // One window offset for all phases where the mapping's spread allows it (small bands);
    // otherwise each window starts at its chunk's lowest source.
    plan->uniformOffset = commonHigh - commonLow < 2 * chunk;
    int64_t highestOffset = INT64_MIN;
    for (int32_t j = 0; j < plan->phases; ++j) {
        const int64_t d = begin + j * chunk;
        inner.Fill(d, static_cast<int32_t>(chunk), sources, &low, &high);
        const int64_t offset = plan->uniformOffset ? commonLow : low - d;
        if (!FitsOffset(offset) || !Encode(plan->masks + j * chunk, sources, d + offset, static_cast<int32_t>(chunk))) {
            PlanScalar(plan, width, pixelBytes, size);
            return false;
        }
        plan->offset[j] = static_cast<int16_t>(offset);
        if (offset > highestOffset) highestOffset = offset;
    }

    // Whole chunks up to the end of the inner stretch whose windows end within the row; only
    // those near the row's end can fail that.
    int64_t chunks = (end - begin) / chunk;
    int64_t check = (rowUnits - 2 * chunk - highestOffset - begin) / chunk;
    for (check = check < 0 ? 0 : check; check < chunks; ++check)
        if (begin + check * chunk + plan->offset[check % plan->phases] + 2 * chunk > rowUnits) chunks = check;
    const int64_t d = begin + chunks * chunk;
    int64_t covered = d;
    if (d < end) {
        // The last chunk ends the stretch, overlapping the one before it; its window ends at
        // the row's end where one that starts at its lowest source would not fit.
        const int64_t tail = (end < d + chunk ? end : d + chunk) - chunk;
        inner.Fill(tail, static_cast<int32_t>(chunk), sources, &low, &high);
        const int64_t base = low < rowUnits - 2 * chunk ? low : rowUnits - 2 * chunk;
        if (base >= 0 && high < base + 2 * chunk && FitsOffset(base - tail) &&
            Encode(plan->masks + plan->phases * chunk, sources, base, static_cast<int32_t>(chunk))) {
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

// A run of n pixels takes every second source pixel: output unit t reads unit 2t - (t mod p)
// of the run's source. A chunk of whole pixels reads the same pattern wherever it starts, so
// one mask serves every chunk but the tail.
bool PlanRuns(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
              int32_t unitBytes) {
    PlanScalar(plan, width, pixelBytes, size);
    const int64_t p = PixelUnits(pixelBytes, unitBytes);
    if (width < 1 || p == 0) return false;
    if (static_cast<int64_t>(pixelBytes) * width > kMaxVectorRowBytes) return false;
    const int64_t chunk = chunkBytes / unitBytes;
    const int64_t step = (chunk / p) * p;
    if (step == 0 || !StartVectorPlan(plan, chunkBytes, unitBytes, 1)) return false;

    int64_t sources[64];
    // Units past the chunk's pixels are written again by the next chunk; any index serves.
    for (int64_t i = 0; i < chunk; ++i) sources[i] = i < step ? 2 * i - i % p : 0;
    if (!Encode(plan->masks, sources, 0, static_cast<int32_t>(chunk))) return false;
    plan->offset[0] = 0;
    // The tail chunk of a run of n pixels starts at t = pn - chunk, and its window ends at the
    // last source unit 2pn - p - 1, so it starts at 2t - p whatever n is. With pn taken as 0:
    for (int64_t i = 0; i < chunk; ++i) sources[i] = 2 * (i - chunk) - ((i - chunk) % p + p) % p;
    if (!Encode(plan->masks + chunk, sources, -2 * chunk - p, static_cast<int32_t>(chunk))) return false;
    plan->offset[1] = static_cast<int16_t>(-p);

    plan->mode = ColumnMode::kRuns;
    plan->runStep = static_cast<ptrdiff_t>(step);
    // The tail chunk needs a whole chunk of output and a window that starts within the run.
    const int64_t byChunk = CeilDiv(chunk, p), byWindow = CeilDiv(2 * chunk + p, 2 * p);
    plan->minRun = static_cast<ptrdiff_t>(byChunk > byWindow ? byChunk : byWindow);

    // Band k's sources run from ks - h to ks - h + 2(s - 1): within the row for every k >= 1
    // (k = 0 too when h is 0) up to the last k with ks + 2s - 2 - h <= width - 1.
    const int64_t s = size, h = plan->half;
    if (size >= 1 && size < width && s >= plan->minRun) {
        const int64_t first = h == 0 ? 0 : 1;
        int64_t last = (width + 1 + h - 2 * s) >= 0 ? (width + 1 + h - 2 * s) / s : -1;
        const int64_t bandUnits = p * s;
        const int64_t chunks = (bandUnits - chunk) / step + 1;
        // A chunk's window may reach a pixel past the band's sources: the last inner band
        // must still find it in the row.
        const int64_t window = 2 * (chunks - 1) * step + 2 * chunk;
        while (last >= first && p * (last * s - h) + window > p * width) --last;
        if (last >= first) {
            plan->innerFirst = first;
            plan->innerEnd = last + 1;
            plan->innerChunks = static_cast<ptrdiff_t>(chunks);
        }
    }
    if (!PlanEdges(plan)) {
        PlanScalar(plan, width, pixelBytes, size);
        return false;
    }
    return true;
}

void PlanColumns(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
                 int32_t unitBytes) {
    if (PlanPeriodic(plan, width, pixelBytes, size, chunkBytes, unitBytes)) return;
    PlanRuns(plan, width, pixelBytes, size, chunkBytes, unitBytes);
}
