// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The callbacks a module hands to the host library, caught on their way out: the module's
// imports of RenderSampleClip and KeyBlocksEqual are hooked, record what they are given and
// pass the call on to the host library unchanged (or, on request, answer KeyBlocksEqual
// themselves).
#pragma once

#include <windows.h>

#include <memory>

#include "module/interface/records.h"

class ImportHook;

struct HandedCallbacks {
    ParamProc paramProc = nullptr;
    RenderProc renderProc = nullptr;
    int sampleClipCalls = 0;
    const SampleClipRequest* lastRequest = nullptr;  // as RenderSampleClip received it
    KeySeq* lastRequestKeySeq = nullptr;             // its keySeq during the call
    int lastFlags = 0;
    int lastResult = 0;                              // what the host library answered
    int keyBlocksEqualCalls = 0;
    // The last KeyBlocksEqual call's arguments, in order, and what it answered.
    struct KeyBlocksEqualCall {
        KeySeq* sequence = nullptr;
        ParamProc paramProc = nullptr;
        unsigned otherTime = 0, time = 0;
        int blockSize = 0;
        int result = 0;
    } lastKeyBlocksEqual;
};

class CallbackCapture {
public:
    // One capture at a time; destroy it before the module is unloaded.
    explicit CallbackCapture(HMODULE module);
    CallbackCapture(const CallbackCapture&) = delete;
    CallbackCapture& operator=(const CallbackCapture&) = delete;
    ~CallbackCapture();

    bool HooksSampleClip() const;
    bool HooksKeyBlocksEqual() const;
    const HandedCallbacks& Handed() const;
    // From now on KeyBlocksEqual answers `result` itself instead of passing the call on, so
    // that a host sees whether the module hands back what it got, until PassKeyBlocksEqual.
    void AnswerKeyBlocksEqual(int result);
    void PassKeyBlocksEqual();

private:
    std::unique_ptr<ImportHook> sampleClip_, keyBlocksEqual_;
};
