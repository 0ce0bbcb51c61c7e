// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// mirror.kmx loaded as a host loads it, with the host's view of it: the global blocks it
// takes and releases, the callbacks it hands to the host library, the texts it shows.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "inspect/block_watch.h"
#include "inspect/callback_capture.h"
#include "kmxhost/module.h"
#include "reference/frame_pair.h"

struct HostedModule {
    LoadedModule module;  // declared first: unloaded after the hooks below are taken out
    std::unique_ptr<BlockWatch> blocks;
    std::unique_ptr<CallbackCapture> capture;
    ParamProc paramProc = nullptr;
    RenderProc renderProc = nullptr;

    // Loads the module beside the test, hooks it, and has it make a sample clip so that it
    // hands over its parameter callback and render procedure.
    bool Load(std::string* error);
    // A string of the module's own table, as the host would load it through the module handle.
    std::string String(UINT id) const;
};

// The host's messageProc: keeps every text it is handed.
namespace shown {
int WINAPI MessageProc(int one, int zero, const char* text, int zero2);
std::vector<std::string> Take();  // the texts since the last Take, oldest first
}  // namespace shown

// A key sequence the host owns: times ascending, one block per key.
struct HostKeys {
    std::vector<ParamBlock> blocks;
    std::vector<Key> keys;
    KeySeq sequence = {};
    void Set(std::vector<uint32_t> times, std::vector<ParamBlock> options);
};

// The record a host fills to render `frame` with `keys`; messages go to shown::MessageProc.
ActionRecord RecordFor(FramePair* frame, HostKeys* keys);

// The options the module must render a frame of time `time` with: the key the stand-in
// library finds, its block, interpolated from the key before it by the module's own
// callback when clipLength is above 1. False when there is no key to find.
bool ExpectedOptions(KeySeq* sequence, unsigned clipLength, unsigned time, ParamProc paramProc, ParamBlock* options);

// What the destination must hold after a rendered frame with these options.
TestFrame ExpectedPicture(const FramePair& frame, ParamBlock options, int32_t fieldMode);
