// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "pixel_moves.h"

#include <new>
#include <vector>

#include "effect/param_block.h"
#include "effect/render_record.h"

namespace bandmirror_ofx {

namespace {

// The picture's row index (0 the top) of pixel row y, and back: the map counts from the top.
int32_t TopIndex(const PixelPlane& picture, int32_t y) { return picture.y2 - 1 - y; }
// The same formula undoes itself: with y2 = 1080, row 1079 is index 0 and row 0 is index 1079.
int32_t RowAt(const PixelPlane& picture, uint32_t topIndex) { return picture.y2 - 1 - static_cast<int32_t>(topIndex); }

// Copies whole window-wide row pieces, the map choosing the source row. Columns stay put, but each
// plane has its own origin: with windowX1 = 10, source.x1 = 0 and 4-byte pixels, the source offset
// is 40 bytes.
void MoveRows(const BandMove& move, int32_t y1, int32_t y2) {
    const size_t bytes = static_cast<size_t>(move.windowX2 - move.windowX1) * static_cast<size_t>(move.pixelBytes);
    const ptrdiff_t srcColumn = static_cast<ptrdiff_t>(move.windowX1 - move.source.x1) * move.pixelBytes;
    const ptrdiff_t dstColumn = static_cast<ptrdiff_t>(move.windowX1 - move.output.x1) * move.pixelBytes;
    for (int32_t y = y1; y < y2; ++y) {
        const int32_t from = RowAt(move.source, move.map[TopIndex(move.source, y)]);
        move.copy(move.output.Row(y) + dstColumn, move.source.Row(from) + srcColumn, bytes);
    }
    FinishRows(move.copy);
}

// The map starts at the window's first column, while the source row is passed from its own first
// column, since a mapped column may lie outside the window.
void GatherColumns(const BandMove& move, int32_t y1, int32_t y2) {
    const size_t count = static_cast<size_t>(move.windowX2 - move.windowX1);
    const uint32_t* map = move.map + (move.windowX1 - move.source.x1);
    const ptrdiff_t dstColumn = static_cast<ptrdiff_t>(move.windowX1 - move.output.x1) * move.pixelBytes;
    const auto pixelBytes = static_cast<size_t>(move.pixelBytes);
    for (int32_t y = y1; y < y2; ++y)
        move.gather(move.source.Row(y), map, move.output.Row(y) + dstColumn, count, pixelBytes);
}

// The engine's column pass over row tables of the rows asked for, top row first, with the
// record's height telling it which way memory runs.
bool EngineColumns(const BandMove& move, int32_t y1, int32_t y2) {
    // Needs y1 < y2, which MoveBands ensures; a negative difference would become a huge size.
    const size_t rows = static_cast<size_t>(y2 - y1);
    std::vector<const uint8_t*> srcRows;
    std::vector<uint8_t*> dstRows;
    try {
        srcRows.resize(rows);
        dstRows.resize(rows);
    } catch (const std::bad_alloc&) {
        // Nothing has been written to the output yet.
        return false;
    }
    const ptrdiff_t dstColumn = static_cast<ptrdiff_t>(move.source.x1 - move.output.x1) * move.pixelBytes;
    for (size_t k = 0; k < rows; ++k) {
        // For y1 = 0 and y2 = 4, k = 0 gives row 3 and k = 3 gives row 0.
        const int32_t y = y2 - 1 - static_cast<int32_t>(k);
        srcRows[k] = move.source.Row(y);
        dstRows[k] = move.output.Row(y) + dstColumn;
    }
    // The record only points at this block and the row tables, so they must outlive the
    // MirrorColumns call.
    ParamBlock options = {1, move.bandSize};
    RenderRecord record = {};
    record.srcRows = srcRows.data();
    record.dstRows = dstRows.data();
    record.block = &options;
    record.width = move.source.x2 - move.source.x1;
    record.rowBytes = record.width * move.pixelBytes;
    record.pixelBytes = move.pixelBytes;
    // Positive: bottom-up, the top row last in memory, as for rows that go up with rising addresses.
    const int32_t count = static_cast<int32_t>(rows);
    record.height = move.source.rowBytes > 0 ? count : -count;
    MirrorColumns(&record);
    return true;
}

}  // namespace

// Must succeed before MoveBands runs, which relies on the functions and the flag chosen here.
bool PrepareBandMove(BandMove* move) {
    if (move->pixelBytes <= 0) return false;
    move->gather = bandmirror::SelectColumnGather(static_cast<size_t>(move->pixelBytes));
    // Counts the whole window, not one call's rows, so every slice uses the same copy function.
    const uint64_t windowBytes = uint64_t(move->windowX2 - move->windowX1) * uint64_t(move->windowY2 - move->windowY1) *
                                 uint64_t(move->pixelBytes);
    move->copy = SelectRowCopy(windowBytes);
    const int64_t width = move->source.x2 - move->source.x1;
    // The engine pass handles full-width rows of 4-byte pixels only; the last test keeps
    // record.rowBytes within 32 bits, up to 536870911 pixels.
    move->engineColumns = move->vertical && move->pixelBytes == 4 && move->windowX1 == move->source.x1 &&
                          move->windowX2 == move->source.x2 && width * 4 <= INT32_MAX;
    return true;
}

// Takes rows y1 up to but not including y2. Vertical bands move columns, others move rows; false
// comes only from a failed allocation in EngineColumns.
bool MoveBands(const BandMove& move, int32_t y1, int32_t y2) {
    if (y1 >= y2) return true;
    if (!move.vertical) {
        MoveRows(move, y1, y2);
        return true;
    }
    if (move.engineColumns) return EngineColumns(move, y1, y2);
    GatherColumns(move, y1, y2);
    return true;
}

}  // namespace bandmirror_ofx
