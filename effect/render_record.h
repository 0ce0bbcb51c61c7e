// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The render procedure's record, exchanged with the host, and a run's row tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "callconv.h"
#include "param_block.h"

struct RowTables;

struct RenderRecord {
    const uint8_t* srcBits;   // bottom-up rows, one stride apart; only read
    uint8_t* dstBits;         // same geometry, a buffer of its own
    const uint8_t** srcRows;  // set by every frame: the source row table, entry 0 the top row
    uint8_t** dstRows;        // likewise for the destination
    ParamBlock* block;        // the frame's options
    int32_t width;            // pixels per row
    int32_t rowBytes;         // bytes the row pass copies per row
    int32_t pixelBytes;       // bytes per pixel
    int32_t height;           // rows; negative for a top-down frame. At begin it sizes the tables
    int32_t fieldMode;        // 0: full-period row pass; otherwise half-period
    int32_t fieldFlag;        // non-zero: fieldMode 11 and 12 skip the frame
    int32_t action;           // 1 begin, 3 end, anything else a frame
    RowTables* instance;      // the run's row tables, from begin to end
};

// One zero-filled global block: the two table addresses, then both tables of height + 1
// entries. The gap between the two table addresses gives the capacity, so nothing else is kept.
struct RowTables {
    const uint8_t** srcRows;
    uint8_t** dstRows;
};

enum RenderAction : int32_t {
    kRenderBegin = 1,
    kRenderFrame = 2,
    kRenderEnd = 3,
};

// Results of MirrorRenderProc. 2 and above name a string of the module's table for the caller to show.
enum RenderResult : int {
    kRenderNothingDone = 0,
    kRenderDone = 1,
    kRenderOutOfMemory = 2,    // "記憶體不足。…"
    kRenderPictureTooLarge = 3, // "圖片過大。"
};

extern "C" int KMX_CALL MirrorRenderProc(RenderRecord* record);

// One frame as a clip of one frame: begin, the frame, end. The frame's result, or begin's when
// the run cannot begin (the frame is then not written).
int MirrorRenderOneFrame(RenderRecord* record);

// The two passes over the tables a frame has filled; each returns 1.
int MirrorRows(RenderRecord* record);
int MirrorColumns(RenderRecord* record);

#if KMX_LAYOUT_CHECKS
static_assert(sizeof(RenderRecord) == 52, "RenderRecord");
static_assert(offsetof(RenderRecord, srcRows) == 0x08 && offsetof(RenderRecord, block) == 0x10 &&
                  offsetof(RenderRecord, width) == 0x14 && offsetof(RenderRecord, rowBytes) == 0x18 &&
                  offsetof(RenderRecord, pixelBytes) == 0x1C && offsetof(RenderRecord, height) == 0x20 &&
                  offsetof(RenderRecord, fieldMode) == 0x24 && offsetof(RenderRecord, fieldFlag) == 0x28 &&
                  offsetof(RenderRecord, action) == 0x2C && offsetof(RenderRecord, instance) == 0x30,
              "RenderRecord fields");
static_assert(sizeof(RowTables) == 8, "RowTables header");
#endif
