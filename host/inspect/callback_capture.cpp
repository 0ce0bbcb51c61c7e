// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "callback_capture.h"

#include "import_hook.h"

namespace {

using SampleClipFn = int(WINAPI*)(SampleClipRequest*, ParamProc, RenderProc, int);
using KeyBlocksEqualFn = int(WINAPI*)(KeySeq*, ParamProc, unsigned, unsigned, int);

// The hooks are plain functions without an object to write to, so what they record lives here,
// shared by successive captures and reset by each constructor.
HandedCallbacks g_handed;
SampleClipFn g_sampleClip;
KeyBlocksEqualFn g_keyBlocksEqual;
bool g_answerKeyBlocksEqual = false;
int g_keyBlocksEqualAnswer = 0;

// The callbacks are recorded before the call is forwarded, so they can already be read while the
// real function runs; lastResult is set only once it returns.
int WINAPI CaptureSampleClip(SampleClipRequest* request, ParamProc paramProc, RenderProc renderProc, int flags) {
    g_handed.paramProc = paramProc;
    g_handed.renderProc = renderProc;
    ++g_handed.sampleClipCalls;
    g_handed.lastRequest = request;
    // Copied out of the request now, so that reading it later does not need the request to be
    // still alive.
    g_handed.lastRequestKeySeq = request ? request->keySeq : nullptr;
    g_handed.lastFlags = flags;
    g_handed.lastResult = g_sampleClip(request, paramProc, renderProc, flags);
    return g_handed.lastResult;
}

int WINAPI CaptureKeyBlocksEqual(KeySeq* sequence, ParamProc paramProc, unsigned otherTime, unsigned time,
                                 int blockSize) {
    // A null callback does not overwrite one captured earlier, though the record of this call
    // below keeps the null.
    if (paramProc) g_handed.paramProc = paramProc;
    ++g_handed.keyBlocksEqualCalls;
    // With a fixed answer set, the real function is not called at all.
    const int result = g_answerKeyBlocksEqual ? g_keyBlocksEqualAnswer
                                              : g_keyBlocksEqual(sequence, paramProc, otherTime, time, blockSize);
    g_handed.lastKeyBlocksEqual = {sequence, paramProc, otherTime, time, blockSize, result};
    return result;
}

}  // namespace

CallbackCapture::CallbackCapture(HMODULE module) {
    g_handed = HandedCallbacks();
    // A fixed answer left by an earlier capture would otherwise carry over into this one.
    g_answerKeyBlocksEqual = false;
    sampleClip_ = std::make_unique<ImportHook>(module, "Kmx32.dll", "RenderSampleClip",
                                               reinterpret_cast<void*>(&CaptureSampleClip));
    g_sampleClip = reinterpret_cast<SampleClipFn>(sampleClip_->Original());
    keyBlocksEqual_ = std::make_unique<ImportHook>(module, "Kmx32.dll", "KeyBlocksEqual",
                                                   reinterpret_cast<void*>(&CaptureKeyBlocksEqual));
    g_keyBlocksEqual = reinterpret_cast<KeyBlocksEqualFn>(keyBlocksEqual_->Original());
}

CallbackCapture::~CallbackCapture() = default;

bool CallbackCapture::HooksSampleClip() const { return sampleClip_->Active(); }
bool CallbackCapture::HooksKeyBlocksEqual() const { return keyBlocksEqual_->Active(); }
// This refers to the live record, which later calls change; copy it to keep a state for
// comparison.
const HandedCallbacks& CallbackCapture::Handed() const { return g_handed; }

// The answer holds for every later call until PassKeyBlocksEqual or a new capture.
void CallbackCapture::AnswerKeyBlocksEqual(int result) {
    g_keyBlocksEqualAnswer = result;
    g_answerKeyBlocksEqual = true;
}

void CallbackCapture::PassKeyBlocksEqual() { g_answerKeyBlocksEqual = false; }
