// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Drives MirrorRenderProc the way a host does: a record, begin, one frame, end.
#pragma once

#include "effect/render_record.h"
#include "reference/frame.h"

// RecordFor points a record at the caller's frames and block, and RenderOnce sends that one record
// through all three calls, changing just the action, so whatever begin leaves in it is there for
// the frame and the end. The results start at -1.
struct FrameResult {
    int begin = -1, frame = -1, end = -1;
};

inline RenderRecord RecordFor(const TestFrame& src, TestFrame* dst, ParamBlock* block) {
    RenderRecord record = {};
    record.srcBits = src.Bits();
    record.dstBits = dst->Bits();
    record.block = block;
    record.width = src.width;
    record.pixelBytes = src.pixelBytes;
    // Row padding is left out: 5 pixels of 3 bytes give 15, although the frame's stride is 16.
    record.rowBytes = src.width * src.pixelBytes;
    record.height = src.RecordHeight();
    return record;
}

// The block comes by value, so the procedure works on this call's own copy.
inline FrameResult RenderOnce(const TestFrame& src, TestFrame* dst, ParamBlock block,
                              int32_t fieldMode = 0, int32_t fieldFlag = 0) {
    RenderRecord record = RecordFor(src, dst, &block);
    record.fieldMode = fieldMode;
    record.fieldFlag = fieldFlag;
    FrameResult result;
    record.action = kRenderBegin;
    result.begin = MirrorRenderProc(&record);
    record.action = 2;
    result.frame = MirrorRenderProc(&record);
    record.action = kRenderEnd;
    result.end = MirrorRenderProc(&record);
    return result;
}
