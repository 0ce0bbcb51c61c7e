// The callbacks a module hands to the host library, caught on their way out: the module's
// imports of RenderSampleClip and KeyBlocksEqual are hooked, record what they are given and
// pass the call on to the host library unchanged.
#pragma once

#include <windows.h>

#include <memory>

#include "interface/records.h"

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

private:
    std::unique_ptr<ImportHook> sampleClip_, keyBlocksEqual_;
};
