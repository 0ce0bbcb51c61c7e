// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmAction: configure, the render actions (begin, frame, end) and compare.
#include <cstdint>
#include <cstring>

#include "module/config/configure_action.h"
#include "module/interface/kmx32.h"
#include "module/interface/module.h"

namespace {

bool HasKeys(const KeySeq* sequence) {
    return sequence && sequence->count > 0 && sequence->keys;
}

// The options for the frame at record->time. The found key's block goes in first, so a pair
// of keys with one time (no interpolation possible) shows the found key's options.
bool FrameOptions(ActionRecord* record, RenderRecord* render) {
    if (!HasKeys(record->keySeq)) return false;
    Key* found = nullptr;
    kmx32FindKey(record->keySeq, &found, record->clipLength, record->time);
    if (!found) return false;

    *render->block = *found->block;
    if (record->clipLength > 1 && found != record->keySeq->keys)
        MirrorParamProc(kParamInterpolate, record->time, &render->block, found - 1, found);
    return true;
}

// The bytes of one row as the record's 32-bit field holds them; false for a width whose
// row does not fit there, a picture no frame of this interface can describe.
bool RowBytes(int32_t width, int32_t pixelBytes, int32_t* rowBytes) {
    const int64_t bytes = static_cast<int64_t>(width) * pixelBytes;
    if (bytes > INT32_MAX || bytes < INT32_MIN) return false;
    *rowBytes = static_cast<int32_t>(bytes);
    return true;
}

int Render(ActionRecord* record) {
    ParamBlock options = {};
    RenderRecord render = {};
    bool rowFits = true;
    render.block = &options;
    render.fieldMode = record->fieldMode;
    render.fieldFlag = record->fieldFlag;
    render.action = record->action;
    render.instance = record->instance;
    if (record->action != kActionEnd) {
        const BITMAPINFOHEADER* header = record->bitmapInfo;
        render.srcBits = record->srcBits;
        render.dstBits = record->dstBits;
        render.width = header->biWidth;
        render.pixelBytes = header->biBitCount / 8;
        rowFits = RowBytes(render.width, render.pixelBytes, &render.rowBytes);
        render.height = header->biHeight;
    }

    if (record->action == kActionBegin) {
        // A render with no key frames has nothing to show and needs no tables.
        if (!HasKeys(record->keySeq)) return 0;
        options = *record->keySeq->keys[0].block;
    } else if (record->action == kActionFrame) {
        if (!render.instance) return 0;
        if (!FrameOptions(record, &render)) return 0;
    }
    // Too wide for its row to be counted: refused as a frame taller than the tables is.
    if (!rowFits) {
        ShowModuleString(record->messageProc, kStringPictureTooLarge);
        return 0;
    }

    const int result = MirrorRenderProc(&render);
    if (result >= kRenderOutOfMemory) {
        ShowModuleString(record->messageProc, static_cast<UINT>(result));
        return 0;
    }
    // After end the record must not keep the address of the released tables: a later
    // frame on it then answers 0 instead of using freed memory.
    if (record->action == kActionBegin || (record->action == kActionEnd && result == kRenderDone))
        record->instance = render.instance;
    return result;
}

}  // namespace

extern "C" int WINAPI kmAction(int, ActionRecord* record) {
    switch (record->action) {
        case kActionConfigure:
            return ConfigureAction(record);
        case kActionCompare:
            return KeyBlocksEqual(record->keySeq, MirrorParamProc, record->otherTime, record->time,
                                  sizeof(ParamBlock));
        case kActionBegin:
        case kActionFrame:
        case kActionEnd:
            return Render(record);
        default:
            return 0;
    }
}
