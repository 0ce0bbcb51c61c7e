// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A render through the module's kmAction, as a host runs one: begin, then a frame for every
// time (the module looks up the key through kmx32FindKey and interpolates), then end. The key
// frames live in the host's key sequence, with blocks from the global heap.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/kmxhost/keys/frames.h"
#include "host/kmxhost/module.h"

class ModuleRender {
public:
    explicit ModuleRender(LoadedModule* module) : module_(module) {}
    ~ModuleRender();
    ModuleRender(const ModuleRender&) = delete;
    ModuleRender& operator=(const ModuleRender&) = delete;

    // clipLength is the clip's length in frames, 0 when not known. Each call below is false
    // with one line in error: the module's own message when it gave one.
    bool SetKeys(const std::vector<KeyFrame>& keys, uint32_t clipLength, std::string* error);
    // The frame geometry of the whole run (a negative biHeight is a top-down frame), with the
    // buffers the frames will use.
    bool Begin(const BITMAPINFOHEADER* header, const uint8_t* src, uint8_t* dst, std::string* error);
    bool Frame(uint32_t time, const uint8_t* src, uint8_t* dst, std::string* error);
    bool End(std::string* error);

private:
    bool Act(int32_t action, const char* what, std::string* error);

    LoadedModule* module_;
    KeySeq sequence_ = {};
    ActionRecord record_ = {};
    bool begun_ = false;
};

// The key frames of the module's own sample clip, at their own times, as the module hands
// them to the host library; false with a reason when it has none.
bool ModuleSampleKeys(LoadedModule* module, std::vector<KeyFrame>* keys, std::string* error);
