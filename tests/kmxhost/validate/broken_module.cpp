// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// broken.kmx: a module that loads and runs, but with the faults a validator exists to catch.
// Each fault is small and trips one check; nothing here may crash the host, so that one run
// of the validator reports them all.
#include <cstring>

#include "module/interface/kmx32.h"
#include "module/interface/records.h"

namespace {

FilterInfo g_descriptor = {0x00040000, "broken", "broken", "broken", "tests", "tests", 8, 0, 13};
const ParamBlock kDefaults = {0, 10};
int g_framesRendered = 0;  // makes the output depend on history: not deterministic

void* TakeBlock(size_t bytes) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    return handle ? GlobalLock(handle) : nullptr;
}

void GiveBack(void* block) {
    if (!block) return;
    HGLOBAL handle = GlobalHandle(block);
    GlobalUnlock(handle);
    GlobalFree(handle);
}

int WINAPI BrokenParamProc(unsigned operation, unsigned t, ParamBlock** target, Key* keyA, Key* keyB) {
    switch (operation & 0xFFFF) {
        case 0:
            if (t != keyA->time && keyB->time == keyA->time) return 0;
            **target = t == keyA->time ? *keyA->block : *keyB->block;
            return 1;
        case 1:
            *target = static_cast<ParamBlock*>(TakeBlock(sizeof(ParamBlock)));
            return *target ? 1 : 0;
        case 2:
            GiveBack(*target);
            return 1;
        case 3:
            **target = *keyA->block;
            return 1;
        default:
            (*target)->direction = 0x77;  // fault: unknown operations must write nothing
            return 1;
    }
}

// The tables block, and a second block begin takes but end forgets (fault: a leak).
struct Tables {
    void* forgotten;
};

int WINAPI BrokenRenderProc(RenderRecord* record) {
    if (record->action == 1) {
        auto* tables = static_cast<Tables*>(TakeBlock(sizeof(Tables)));
        record->instance = reinterpret_cast<RowTables*>(tables);
        if (!tables) return 2;
        tables->forgotten = TakeBlock(16);
        return 1;
    }
    if (record->action == 3) {
        if (!record->instance) return 0;
        GiveBack(record->instance);
        record->instance = nullptr;
        return 1;
    }
    if (!record->instance) return 0;
    GiveBack(TakeBlock(64));  // fault: a frame must not allocate
    const int32_t rows = record->height < 0 ? -record->height : record->height;
    const int32_t stride = (record->width * record->pixelBytes + 3) & ~3;
    std::memcpy(record->dstBits, record->srcBits, static_cast<size_t>(stride) * rows);
    if (rows > 0 && record->width > 0) {
        record->dstBits[0] ^= static_cast<uint8_t>(++g_framesRendered);
        if (record->width == 33) const_cast<uint8_t*>(record->srcBits)[0] ^= 1;  // fault: the source changes
        if (record->width >= 1023) record->dstBits[-1] = 0;                      // fault: a byte before the rows
    }
    return 1;
}

}  // namespace

extern "C" int WINAPI kmExpress(FilterInfo* destination) {
    if (!destination) return 1;
    std::memcpy(destination, &g_descriptor, sizeof g_descriptor);
    std::memset(destination + 1, 0, 4);  // fault: 4 bytes behind the descriptor
    return 1;
}

extern "C" int WINAPI kmGetInfo(int, int, int infoType, void* record) {
    if (infoType == 0) {
        auto* sequence = static_cast<KeySeq*>(record);
        for (int32_t i = 0; i < sequence->count; ++i) *sequence->keys[i].block = kDefaults;
        return 1;
    }
    if (infoType == 1) {
        auto* request = static_cast<SampleClipRequest*>(record);
        Key keys[2] = {{0, const_cast<ParamBlock*>(&kDefaults)}, {9, const_cast<ParamBlock*>(&kDefaults)}};
        KeySeq sequence = {0, 9, 2, keys, nullptr};
        const bool supplied = request->keySeq == nullptr;
        if (supplied) request->keySeq = &sequence;
        const int result = RenderSampleClip(request, BrokenParamProc, BrokenRenderProc, -1);
        if (supplied) request->keySeq = nullptr;
        return result;
    }
    return infoType == 3 ? 26 : 1;
}

extern "C" int WINAPI kmAction(int, ActionRecord* record) {
    if (record->action == 4)  // fault: the two times swapped
        return KeyBlocksEqual(record->keySeq, BrokenParamProc, record->time, record->otherTime, 8);
    if (record->action < 1 || record->action > 3) return 0;
    ParamBlock options = kDefaults;
    RenderRecord render = {};
    render.block = &options;
    render.action = record->action;
    render.instance = record->instance;
    if (record->action != 3) {
        render.srcBits = record->srcBits;
        render.dstBits = record->dstBits;
        render.width = record->bitmapInfo->biWidth;
        render.pixelBytes = record->bitmapInfo->biBitCount / 8;
        render.rowBytes = render.width * render.pixelBytes;
        render.height = record->bitmapInfo->biHeight;
    }
    if (record->action == 2) {
        Key* found = nullptr;
        kmx32FindKey(record->keySeq, &found, record->clipLength, record->time);
        if (found) options = *found->block;
    }
    const int result = BrokenRenderProc(&render);
    if (result >= 2) {
        char text[128] = {};
        LoadStringA(nullptr, result, text, sizeof text);
        if (record->messageProc) record->messageProc(1, 0, text, 0);
        return 0;
    }
    if (record->action == 1) record->instance = render.instance;
    return result;
}
