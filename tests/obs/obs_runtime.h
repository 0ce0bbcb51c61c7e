// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// libobs started headless on the X display of the environment (X11/EGL, OpenGL), with single
// modules loaded by path, and sources drawn into a texture and read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <obs.h>

namespace obstest {

struct ModulePaths {
    std::string binary;  // the .so
    std::string data;    // its data folder (effects, locale)
};

// The plug-in under test: BAND_MIRROR_MODULE and BAND_MIRROR_DATA when set (a package's
// files), otherwise the build tree's.
ModulePaths BandMirrorModule();
// Debian's stock image source.
ModulePaths ImageSourceModule();

// Opens the display, starts libobs and its video at the given canvas size. An empty string
// on success, otherwise what failed.
std::string StartObs(uint32_t canvasWidth, uint32_t canvasHeight);
std::string LoadModule(const ModulePaths& paths);
// Shuts libobs down and closes the display; returns libobs's count of blocks still allocated.
long StopObs();

// Blocks until the graphics thread has run `frames` more frames: a setting given to
// obs_source_update reaches the source at the next tick.
void WaitFrames(int frames);

// Draws `source` (with its filters) alone into `target` at width x height, blending off, and
// copies the result into `stage`; under the graphics context. False if nothing was drawn.
bool DrawAndStage(obs_source_t* source, gs_texrender_t* target, gs_stagesurf_t* stage, uint32_t width,
                  uint32_t height);

// DrawAndStage into textures of its own, read back: 4 bytes a pixel, top row first, no padding.
std::vector<uint8_t> DrawSource(obs_source_t* source, uint32_t width, uint32_t height);

// An image source showing `path`, loaded before it returns; null if it shows nothing.
obs_source_t* CreateImageSource(const std::string& name, const std::string& path);

}  // namespace obstest
