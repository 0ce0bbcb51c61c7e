// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmGetInfo: default options for new keys, the sample clip and the help context.
#include "module/interface/kmx32.h"
#include "module/interface/module.h"

namespace {

enum InfoType : int {
    kInfoDefaultBlocks = 0,
    kInfoSampleClip = 1,
    kInfoHelpContext = 3,
};

int WriteDefaultBlocks(KeySeq* sequence) {
    for (int32_t i = 0; i < sequence->count; ++i)
        *sequence->keys[i].block = i == 0 ? kFirstKeyDefaults : kLaterKeyDefaults;
    return 1;
}

// With no sequence of the host's, the clip shows the defaults widening from 10 to 70 rows.
// The keys point at the default blocks themselves; the sequence lives for this call only.
int MakeSampleClip(SampleClipRequest* request) {
    Key sampleKeys[2] = {{0, const_cast<ParamBlock*>(&kFirstKeyDefaults)},
                         {9, const_cast<ParamBlock*>(&kLaterKeyDefaults)}};
    KeySeq sampleSequence = {};
    sampleSequence.endTime = 9;
    sampleSequence.count = 2;
    sampleSequence.keys = sampleKeys;

    const bool supplied = request->keySeq == nullptr;
    if (supplied) request->keySeq = &sampleSequence;
    const int result = RenderSampleClip(request, MirrorParamProc, MirrorRenderProc, -1);
    if (supplied) request->keySeq = nullptr;
    return result;
}

}  // namespace

extern "C" int WINAPI kmGetInfo(int, int, int infoType, void* record) {
    switch (infoType) {
        case kInfoDefaultBlocks:
            return WriteDefaultBlocks(static_cast<KeySeq*>(record));
        case kInfoSampleClip:
            return MakeSampleClip(static_cast<SampleClipRequest*>(record));
        case kInfoHelpContext:
            return kHelpContext;
        default:
            return 1;
    }
}
