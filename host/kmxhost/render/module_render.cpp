// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "module_render.h"

#include <algorithm>

#include "host/kmxhost/commands.h"
#include "host/kmxhost/keys/sequence.h"
#include "module/interface/kmx32.h"

namespace {

// A render is one thread's run, and messageProc carries no context: the last text is kept here.
std::string g_moduleMessage;

int WINAPI KeepMessage(int, int, const char* text, int) {
    g_moduleMessage = text ? AnsiToUtf8(text) : std::string();
    return 1;
}

struct SampleKeys {
    SampleClipRequest* request;
    std::vector<KeyFrame> keys;
};

// The module's sample sequence lives only while it has the clip made: read it at the first frame.
void WINAPI TakeSampleKeys(void* context, int, uint32_t, const RenderRecord*) {
    auto* sample = static_cast<SampleKeys*>(context);
    const KeySeq* sequence = sample->request->keySeq;
    if (!sample->keys.empty() || !sequence || sequence->count <= 0 || !sequence->keys) return;
    sample->keys = KeysOf(*sequence);
}

}  // namespace

ModuleRender::~ModuleRender() {
    if (begun_) {
        std::string ignored;
        End(&ignored);
    }
    kmx32FreeKeySeq(&sequence_);
}

bool ModuleRender::SetKeys(const std::vector<KeyFrame>& keys, uint32_t clipLength, std::string* error) {
    kmx32FreeKeySeq(&sequence_);
    if (!NewKeySeq(keys, keys.empty() ? 0 : static_cast<int32_t>(keys.back().time), &sequence_)) {
        *error = "out of memory for the key frames";
        return false;
    }
    // 0 or 1 would make the module take the found key as it is, and with two keys or more the
    // found key is never key 0: a one-frame clip would show the later key at time 0.
    record_.clipLength = std::max<uint32_t>(clipLength == 0 ? UINT32_MAX : clipLength, 2);
    record_.keySeq = &sequence_;
    record_.messageProc = KeepMessage;
    return true;
}

bool ModuleRender::Act(int32_t action, const char* what, std::string* error) {
    g_moduleMessage.clear();
    record_.action = action;
    if (module_->kmAction(0, &record_) == 1) return true;
    *error = g_moduleMessage.empty() ? std::string("the module did not ") + what
                                     : std::string("the module says: ") + g_moduleMessage;
    return false;
}

bool ModuleRender::Begin(const BITMAPINFOHEADER* header, const uint8_t* src, uint8_t* dst, std::string* error) {
    record_.bitmapInfo = header;
    record_.srcBits = src;
    record_.dstBits = dst;
    if (!Act(kActionBegin, "begin the render", error)) return false;
    begun_ = true;
    return true;
}

bool ModuleRender::Frame(uint32_t time, const uint8_t* src, uint8_t* dst, std::string* error) {
    record_.time = time;
    record_.srcBits = src;
    record_.dstBits = dst;
    if (Act(kActionFrame, "render the frame", error)) return true;
    *error = "frame " + std::to_string(time) + ": " + *error;
    return false;
}

bool ModuleRender::End(std::string* error) {
    begun_ = false;
    return Act(kActionEnd, "end the render", error);
}

bool ModuleSampleKeys(LoadedModule* module, std::vector<KeyFrame>* keys, std::string* error) {
    // The smallest picture will do: only the keys are wanted.
    BITMAPINFOHEADER header = {sizeof header, 1, 1, 1, 24, BI_RGB, 4, 0, 0, 0, 0};
    const uint8_t pixel[4] = {};
    SampleClipRequest request = {};
    SampleKeys sample{&request, {}};
    request.bitmapInfo = &header;
    request.srcBits = pixel;
    request.frameSink = TakeSampleKeys;
    request.sinkContext = &sample;
    module->kmGetInfo(0, 0, 1, &request);
    if (sample.keys.empty()) {
        *error = "the module made no sample clip to take key frames from: give --key or --keys";
        return false;
    }
    *keys = sample.keys;
    return true;
}
