// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "hosted_module.h"

#include <mutex>

#include "module/interface/kmx32.h"
#include "reference/mirror_reference.h"

// Hooks a loaded module for the stress tests and works out the answers it is held to. Load places
// its hooks before it asks for a sample clip, because the two callbacks are caught during that
// request. ExpectedOptions then settles the options for a time, and ExpectedPicture renders them
// with the reference code. Texts shown by the module collect in one locked list until Take empties
// it.
bool HostedModule::Load(std::string* error) {
    if (!module.Load(DefaultModulePath(), error)) return false;
    blocks = std::make_unique<BlockWatch>(module.handle);
    capture = std::make_unique<CallbackCapture>(module.handle);
    if (!blocks->WatchesGlobalBlocks() || !capture->HooksSampleClip()) {
        *error = "the module does not import GlobalAlloc, GlobalFree and RenderSampleClip";
        return false;
    }
    FramePair picture(8, 8, 3, false, 1);
    SampleClipRequest request = {};
    request.bitmapInfo = &picture.header;
    request.srcBits = picture.src.Bits();
    if (module.kmGetInfo(0, 0, 1, &request) != 1) {
        *error = "the sample clip failed";
        return false;
    }
    paramProc = capture->Handed().paramProc;
    renderProc = capture->Handed().renderProc;
    if (!paramProc || !renderProc) {
        *error = "the module handed no callbacks to RenderSampleClip";
        return false;
    }
    return true;
}

// The buffer starts zeroed, so an id without a string gives an empty text; one longer than 127
// characters comes back cut.
std::string HostedModule::String(UINT id) const {
    char text[128] = {};
    LoadStringA(module.handle, id, text, sizeof text);
    return text;
}

namespace shown {
namespace {
std::mutex g_mutex;
std::vector<std::string> g_texts;
}  // namespace

int WINAPI MessageProc(int, int, const char* text, int) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_texts.push_back(text ? text : "(null)");
    return 1;
}

std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<std::string> texts;
    texts.swap(g_texts);
    return texts;
}
}  // namespace shown

ActionRecord RecordFor(FramePair* frame, HostKeys* keys) {
    ActionRecord record = {};
    record.keySeq = &keys->sequence;
    record.bitmapInfo = &frame->header;
    record.srcBits = frame->src.Bits();
    record.dstBits = frame->dst.Bits();
    record.messageProc = shown::MessageProc;
    return record;
}

void HostKeys::Set(std::vector<uint32_t> times, std::vector<ParamBlock> options) {
    blocks = std::move(options);
    keys.clear();
    // Each key points into blocks, so blocks must be in place first and must not grow afterwards.
    // There must be at least as many options as times. A copied HostKeys would still point at the
    // blocks of the one it was copied from.
    for (size_t i = 0; i < times.size(); ++i) keys.push_back({times[i], &blocks[i]});
    sequence = {};
    sequence.endTime = times.empty() ? 0 : static_cast<int32_t>(times.back());
    sequence.count = static_cast<int32_t>(keys.size());
    sequence.keys = keys.empty() ? nullptr : keys.data();
}

bool ExpectedOptions(KeySeq* sequence, unsigned clipLength, unsigned time, ParamProc paramProc, ParamBlock* options) {
    Key* found = nullptr;
    kmx32FindKey(sequence, &found, clipLength, time);
    if (!found) return false;
    *options = *found->block;
    // The first key has none before it, so its block stands as it is. For a later one, options
    // already holds that key's block and the callback overwrites it.
    if (clipLength > 1 && found != sequence->keys) {
        ParamBlock* target = options;
        paramProc(kParamInterpolate, time, &target, found - 1, found);
    }
    return true;
}

TestFrame ExpectedPicture(const FramePair& frame, ParamBlock options, int32_t fieldMode) {
    // Starting from the destination as it was makes the comparison cover guards, padding and any
    // bytes the effect leaves alone.
    TestFrame expected = frame.dst;
    reference::Mirror(frame.src, &expected, options.direction, options.mirrorSize, fieldMode,
                      static_cast<int64_t>(frame.src.width) * frame.src.pixelBytes);
    return expected;
}
