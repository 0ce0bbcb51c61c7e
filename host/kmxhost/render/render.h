// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost render: the parts of one render run that the modes share.
#pragma once

#include <string>
#include <vector>

#include "host/kmxhost/keys/frames.h"
#include "host/kmxhost/module.h"

struct RenderJob {
    LoadedModule* module = nullptr;
    std::vector<KeyFrame> keys;
    bool progress = false;
    bool overwrite = false;      // --overwrite or -y: replace the frames of an earlier render
    uint32_t frames = 0;         // --frames; 0 when not given
    std::string input;           // the picture or the numbered names
    std::string folder;          // --out
    int32_t width = 0, height = 0;  // --raw
};

// Each returns the exit code after its one line on stderr on failure.
int RenderRaw(const RenderJob& job);
int RenderPicture(const RenderJob& job);
int RenderSequence(const RenderJob& job);

// The frame files of a picture render: DIR/frame-0000.png and on.
std::string RenderedFramePath(const std::string& folder, uint32_t index);
