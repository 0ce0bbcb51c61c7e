// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// MirrorRenderProc: a render run is begin (row tables), frames, end.
#include <cstdint>
#include <cstdlib>

#include "column_kernels.h"
#include "global_heap.h"
#include "mirror_kernels.h"
#include "render_record.h"

namespace {

// A negative height is a top-down frame of that many rows.
int64_t FrameRows(const RenderRecord* record) { return std::llabs(static_cast<int64_t>(record->height)); }

int64_t TableCapacity(const RowTables* tables) {
    const auto gap = reinterpret_cast<const char*>(tables->dstRows) -
                     reinterpret_cast<const char*>(tables->srcRows);
    return gap / static_cast<int64_t>(sizeof(void*)) - 1;
}

int Begin(RenderRecord* record) {
    const uint64_t entries = static_cast<uint64_t>(FrameRows(record)) + 1;
    const uint64_t bytes = sizeof(RowTables) + 2 * entries * sizeof(void*);
    RowTables* tables = nullptr;
    if (bytes <= SIZE_MAX) tables = static_cast<RowTables*>(GlobalBlockAlloc(static_cast<size_t>(bytes)));
    record->instance = tables;
    if (!tables) return kRenderOutOfMemory;

    char* firstTable = reinterpret_cast<char*>(tables + 1);
    tables->srcRows = reinterpret_cast<const uint8_t**>(firstTable);
    tables->dstRows = reinterpret_cast<uint8_t**>(firstTable + entries * sizeof(void*));
    return kRenderDone;
}

int End(RenderRecord* record) {
    if (!record->instance) return kRenderNothingDone;
    GlobalBlockFree(record->instance);
    record->instance = nullptr;
    return kRenderDone;
}

// Fields 11 and 12 with fieldFlag set are left alone: not the pixels, not even the tables.
bool SkipsField(const RenderRecord* record) {
    return record->fieldFlag != 0 && (record->fieldMode == 11 || record->fieldMode == 12);
}

// Entry 0 is the top row: the last row in memory for a bottom-up frame, the first for a
// top-down one.
void FillRowTables(RenderRecord* record, int64_t rows) {
    const int64_t stride = (static_cast<int64_t>(record->width) * record->pixelBytes + 3) & ~int64_t{3};
    record->srcRows = record->instance->srcRows;
    record->dstRows = record->instance->dstRows;
    const bool bottomUp = record->height > 0;
    for (int64_t m = 0; m < rows; ++m) {
        const int64_t entry = bottomUp ? rows - 1 - m : m;
        record->srcRows[entry] = record->srcBits + m * stride;
        record->dstRows[entry] = record->dstBits + m * stride;
    }
}

int Frame(RenderRecord* record) {
    if (!record->instance) return kRenderNothingDone;
    if (SkipsField(record)) return kRenderDone;

    const int64_t rows = FrameRows(record);
    if (rows > TableCapacity(record->instance)) return kRenderPictureTooLarge;
    const bool rowBands = record->block->direction == 0;
    if (!rowBands && record->pixelBytes <= 0) return kRenderNothingDone;

    FillRowTables(record, rows);
    return rowBands ? MirrorRows(record) : MirrorColumns(record);
}

}  // namespace

int MirrorRows(RenderRecord* record) {
    const int64_t rows = FrameRows(record);
    const size_t rowBytes = record->rowBytes > 0 ? static_cast<size_t>(record->rowBytes) : 0;
    const int32_t size = record->block->mirrorSize;
    const RowCopy copy = SelectRowCopy(static_cast<uint64_t>(rows) * rowBytes);
    if (record->fieldMode == 0)
        MirrorRowsFullPeriod(record->srcRows, record->dstRows, rows, rowBytes, size, copy);
    else
        MirrorRowsHalfPeriod(record->srcRows, record->dstRows, rows, rowBytes, size, copy);
    FinishRows(copy);
    return kRenderDone;
}

// Frames of at least this many bytes come from beyond the second-level cache, where the column
// pass fetches its sources ahead (a 1080p 24-bit frame is 6.2 MB; 720x576 is 1.2 MB and stays
// in the caches, where the prefetches only cost). The distance measured best at 1080p and 4K.
constexpr uint64_t kPrefetchedFrameBytes = uint64_t{4} << 20;
constexpr ptrdiff_t kPrefetchAhead = 2048;

int MirrorColumns(RenderRecord* record) {
    const int64_t rows = FrameRows(record);
    ColumnPlan plan;  // the frame's masks: on the stack, since a frame allocates nothing
    const ColumnKernel kernel =
        SelectColumnKernel(&plan, record->width, record->pixelBytes, record->block->mirrorSize);
    const uint64_t frameBytes = static_cast<uint64_t>(rows) * static_cast<uint64_t>(record->width) *
                                static_cast<uint64_t>(record->pixelBytes);
    if (frameBytes >= kPrefetchedFrameBytes) plan.prefetchBytes = kPrefetchAhead;
    // In memory order: the prefetchers follow rising addresses, and a bottom-up frame's top
    // row is its last in memory.
    const bool bottomUp = record->height > 0;
    for (int64_t m = 0; m < rows; ++m) {
        const int64_t r = bottomUp ? rows - 1 - m : m;
        kernel(plan, record->srcRows[r], record->dstRows[r]);
    }
    return kRenderDone;
}

extern "C" int KMX_CALL MirrorRenderProc(RenderRecord* record) {
    switch (record->action) {
        case kRenderBegin:
            return Begin(record);
        case kRenderEnd:
            return End(record);
        default:
            return Frame(record);
    }
}
