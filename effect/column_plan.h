// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The column pass's layout of one row, worked out once per frame: every row of a frame has the
// same width, pixel size and band size, so which bytes the vector kernels gather in whole
// chunks, with which shuffle masks, is the same for all of them. Plain data; it lives on the
// stack of the frame call.
#pragma once

#include <cstddef>
#include <cstdint>

// A band of a runs plan that is not inner: clipped at a row end, cut short, or the whole row.
// All positions are bytes from the row's start, the same for every row of the frame. In order:
// the pixels before its run keep their own, the run's chunks, the pixels between the last
// chunk whose window lies in the row and the tail one by one, the tail, and the pixels after
// the run keep their own. A count of 0 (or tailAt -1) leaves a piece out.
struct ColumnEdge {
    ptrdiff_t ownBefore = 0, ownBeforeBytes = 0;
    ptrdiff_t runAt = 0, runFrom = 0, chunksBytes = 0;  // chunk t (a multiple of the step) at runAt + t reads runFrom + 2t
    ptrdiff_t pixelsAt = 0, pixelsFrom = 0, pixels = 0;
    ptrdiff_t tailAt = -1, tailFrom = 0;
    ptrdiff_t ownAfter = 0, ownAfterBytes = 0;
};

enum class ColumnMode : int32_t {
    kScalar,    // every band as runs, gathered pixel by pixel
    kPeriodic,  // the inner bands as one stretch of chunks whose masks repeat; edges scalar
    kRuns,      // every band as runs; runs long enough are gathered in chunks
};

struct ColumnPlan {
    static constexpr int32_t kMaxPhases = 64;
    static constexpr size_t kMaskCapacity = 4096;

    int32_t width = 0;       // pixels per row
    int32_t pixelBytes = 0;  // bytes of one pixel, moved as a unit
    int32_t size = 0;        // band size as the host gave it
    ColumnMode mode = ColumnMode::kScalar;

    // A chunk writes chunkBytes bytes (16 or 64) from a window of twice as many. The vector
    // layouts count in units of unitBytes: single bytes, or whole 4-byte pixels for the
    // dword kernels. Every position, offset and mask entry below is in units; a mask holds,
    // for every output unit, the index of its source unit in the window.
    int32_t chunkBytes = 0;
    int32_t unitBytes = 1;
    int32_t phases = 0;  // masks before the tail mask; they repeat in this order

    // kPeriodic. Pixels [0, leftPixels) and [rightFrom, width) are scalar; mainChunks chunks
    // start at byte `start`, and a tail chunk at tailAt (or none when it is -1) ends the stretch
    // by overlapping the chunk before it. The window of a chunk at byte d starts at d + offset[phase].
    int32_t leftPixels = 0;
    int32_t rightFrom = 0;
    ptrdiff_t start = 0;
    ptrdiff_t mainChunks = 0;
    ptrdiff_t tailAt = -1;
    bool uniformOffset = false;  // every phase's window starts at offset[0], so none is looked up

    // kRuns. A run of n pixels takes every second source pixel. Runs shorter than minRun are
    // scalar; in longer ones a chunk moves runStep units, the whole pixels that fit in it, so
    // one mask serves every chunk: the chunk at output unit t reads its window at 2t, and may
    // write past its pixels into what the next chunk or the tail writes again. The tail chunk,
    // at the run's last chunk of units, ends its window at the run's last source unit
    // (offset[phases] = -(units of a pixel)).
    int64_t bandPixels = 0;  // pixels per band: the band size, or the whole row for a size
                             // outside 1..width - 1, where the row is a single run
    int64_t bands = 0;       // bands in a row, the last one possibly cut short
    int64_t half = 0;        // ⌊size/2⌋
    ptrdiff_t minRun = 0;
    ptrdiff_t runStep = 0;
    // Bands [innerFirst, innerEnd) are whole and all their sources lie in the row: each is
    // one run of bandPixels pixels, innerChunks chunks and a tail, with nothing to check.
    int64_t innerFirst = 0;
    int64_t innerEnd = 0;
    ptrdiff_t innerChunks = 0;
    // How far ahead of the inner bands their sources are fetched into the cache; 0 where the
    // frame sits in the caches already. The frame's caller sets it; the planner leaves it 0.
    ptrdiff_t prefetchBytes = 0;
    // The other bands, worked out here once so that a row runs them with the same chunks and
    // masks as the inner ones: bands [0, innerFirst) are edges [0, edgesBefore), and the bands
    // after the inner ones the rest. At most one band lies before them and a few after.
    static constexpr int32_t kMaxEdges = 8;
    int32_t edgesBefore = 0;
    int32_t edgeCount = 0;
    ColumnEdge edges[kMaxEdges];

    int16_t offset[kMaxPhases + 1] = {};
    alignas(64) uint8_t masks[kMaskCapacity];  // phase j's mask at j * chunkBytes, the tail's last
};

// The scalar layout; serves every frame.
void PlanScalar(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size);

// The vector layouts for chunks of chunkBytes (16 or 64) bytes, counted in units of unitBytes
// (1, or 4 for whole 4-byte pixels, which then must be the frame's pixels). Each answers
// false, and leaves the plan scalar, for a frame it does not suit.
bool PlanPeriodic(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
                  int32_t unitBytes = 1);
bool PlanRuns(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
              int32_t unitBytes = 1);

// Periodic where it serves (bands narrower than about a chunk, whose every chunk reaches its
// sources in one window), else runs, else scalar.
void PlanColumns(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size, int32_t chunkBytes,
                 int32_t unitBytes = 1);
