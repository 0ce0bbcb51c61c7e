// The column pass's layout of one row, worked out once per frame: every row of a frame has the
// same width, pixel size and band size, so which bytes the vector kernels gather in whole
// chunks, with which shuffle masks, is the same for all of them. Plain data; it lives on the
// stack of the frame call.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ColumnMode : int32_t {
    kScalar,    // every band as runs, gathered pixel by pixel
    kPeriodic,  // the inner bands as one stretch of chunks whose masks repeat; edges scalar
    kRuns,      // every band as runs; runs long enough are gathered in chunks
};

// How a mask turns a window of two chunks into one chunk of output.
enum class MaskKind : int32_t {
    kShufflePair,  // pshufb: one mask for each half of the window; bit 7 clears the byte
    kPermute,      // vpermt2b: one index in 0..2 chunks - 1 over the whole window
};

struct ColumnPlan {
    static constexpr int32_t kMaxPhases = 64;
    static constexpr size_t kMaskCapacity = 4096;

    int32_t width = 0;       // pixels per row
    int32_t pixelBytes = 0;  // bytes of one pixel, moved as a unit
    int32_t size = 0;        // band size as the host gave it
    ColumnMode mode = ColumnMode::kScalar;

    int32_t chunkBytes = 0;  // bytes one vector step writes: 16 or 64
    int32_t maskBytes = 0;   // bytes of one encoded mask
    int32_t phases = 0;      // masks before the tail mask; they repeat in this order

    // kPeriodic. Pixels [0, leftPixels) and [rightFrom, width) are scalar; mainChunks chunks
    // start at byte `start`, and a tail chunk at tailAt (or none when it is -1) ends the stretch
    // by overlapping the chunk before it. The window of a chunk at byte d starts at d + offset[phase].
    int32_t leftPixels = 0;
    int32_t rightFrom = 0;
    ptrdiff_t start = 0;
    ptrdiff_t mainChunks = 0;
    ptrdiff_t tailAt = -1;

    // kRuns. A run of n pixels takes every second source pixel. Runs shorter than minRun are
    // scalar; in longer ones the chunk at output byte t reads its window at 2t + offset[phase],
    // and the tail chunk, at n * pixelBytes - chunkBytes, ends its window at the run's last
    // source byte (offset[phases] = -pixelBytes).
    int64_t bandPixels = 0;  // pixels per band: the band size, or the whole row for a size
                             // outside 1..width - 1, where the row is a single run
    int64_t half = 0;        // ⌊size/2⌋
    ptrdiff_t minRun = 0;

    int16_t offset[kMaxPhases + 1] = {};
    alignas(64) uint8_t masks[kMaskCapacity];

    const uint8_t* Mask(int32_t phase) const { return masks + static_cast<size_t>(phase) * maskBytes; }
};

// The scalar layout; serves every frame.
void PlanScalar(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size);

// The vector layouts for chunks of chunkBytes (16 or 64) bytes. Each answers false, and leaves
// the plan scalar, for a frame it does not suit.
bool PlanPeriodic(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
                  MaskKind kind);
bool PlanRuns(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
              MaskKind kind);

// The layout this machine's kernels run fastest with.
void PlanColumns(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
                 MaskKind kind);
