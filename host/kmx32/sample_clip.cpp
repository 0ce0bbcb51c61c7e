// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// RenderSampleClip: begin, one frame per time from 0 to endTime, end.
#include <cstdlib>
#include <new>
#include <vector>

#include "module/interface/kmx32.h"
#include "options_at.h"

extern "C" int WINAPI RenderSampleClip(SampleClipRequest* request, ParamProc paramProc,
                                       RenderProc renderProc, int) {
    const BITMAPINFOHEADER* header = request ? request->bitmapInfo : nullptr;
    if (!header || !request->srcBits || !request->keySeq || !paramProc || !renderProc) return 0;

    const int32_t pixelBytes = header->biBitCount / 8;
    const int32_t rowBytes = header->biWidth * pixelBytes;
    const size_t stride = (static_cast<size_t>(rowBytes) + 3) & ~size_t{3};
    // Out of memory is the one failure a caller cannot see for itself: it is left in the
    // thread's last error, and no exception crosses back through the module.
    std::vector<uint8_t> frame;
    try {
        frame.resize(stride * std::abs(header->biHeight));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }

    RenderRecord record = {};
    record.srcBits = request->srcBits;
    record.dstBits = frame.data();
    record.width = header->biWidth;
    record.rowBytes = rowBytes;
    record.pixelBytes = pixelBytes;
    record.height = header->biHeight;
    record.action = kRenderBegin;
    const int begun = renderProc(&record);
    if (begun != kRenderDone) {
        if (begun == kRenderOutOfMemory) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }

    KeySeq* sequence = request->keySeq;
    const unsigned clipLength = static_cast<unsigned>(sequence->endTime) + 1;
    bool rendered = true;
    for (int32_t time = 0; rendered && time <= sequence->endTime; ++time) {
        ParamBlock* options = OptionsAt(sequence, paramProc, clipLength, time);
        if (!options) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            rendered = false;
            break;
        }
        record.block = options;
        record.action = 2;
        rendered = renderProc(&record) == kRenderDone;
        if (rendered && request->frameSink) request->frameSink(request->sinkContext, time, time, &record);
        ReleaseOptions(paramProc, options);
        record.block = nullptr;
    }

    record.action = kRenderEnd;
    renderProc(&record);
    return rendered ? 1 : 0;
}
