// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "obs_runtime.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <X11/Xlib.h>
#include <obs-nix-platform.h>

namespace obstest {

namespace {

Display* display = nullptr;

// Frames the graphics thread has drawn, counted by a main-render callback.
std::mutex frameMutex;
std::condition_variable frameDrawn;
// Guarded by frameMutex. It only grows, so a waiter can compare it with a target and can't miss a
// frame that comes between two wake-ups.
uint64_t framesDrawn = 0;

// Runs on the graphics thread. It wakes every waiter, since each one checks its own target.
void CountFrame(void*, uint32_t, uint32_t) {
    std::lock_guard<std::mutex> lock(frameMutex);
    ++framesDrawn;
    frameDrawn.notify_all();
}

std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset.
    return value && *value ? value : fallback;
}

}  // namespace

ModulePaths BandMirrorModule() {
    return {EnvOr("BAND_MIRROR_MODULE", BAND_MIRROR_BUILD_MODULE), EnvOr("BAND_MIRROR_DATA", BAND_MIRROR_BUILD_DATA)};
}

ModulePaths ImageSourceModule() {
    return {OBS_PLUGIN_DIR "/image-source.so", OBS_DATA_DIR "/obs-plugins/image-source"};
}

std::string StartObs(uint32_t canvasWidth, uint32_t canvasHeight) {
    // libobs takes the display from the application, which opens it first.
    display = XOpenDisplay(nullptr);
    if (!display) return "cannot open the X display (DISPLAY not set?)";
    // The platform and display have to be given before obs_startup, which uses them while it
    // starts.
    obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
    obs_set_nix_platform_display(display);
    if (!obs_startup("en-US", nullptr, nullptr)) return "obs_startup failed";

    obs_video_info video = {};
    video.graphics_module = "libobs-opengl";
    video.fps_num = 60;
    video.fps_den = 1;
    // Base and output sizes are equal, so the canvas isn't rescaled.
    video.base_width = video.output_width = canvasWidth;
    video.base_height = video.output_height = canvasHeight;
    video.output_format = VIDEO_FORMAT_RGBA;
    video.gpu_conversion = true;
    video.colorspace = VIDEO_CS_709;
    video.range = VIDEO_RANGE_FULL;
    video.scale_type = OBS_SCALE_BICUBIC;
    const int result = obs_reset_video(&video);
    if (result != OBS_VIDEO_SUCCESS) return "obs_reset_video failed: " + std::to_string(result);
    // WaitFrames depends on this callback: without it the count stands still and the wait never
    // ends.
    obs_add_main_render_callback(CountFrame, nullptr);
    return "";
}

std::string LoadModule(const ModulePaths& paths) {
    obs_module_t* module = nullptr;
    const int opened = obs_open_module(&module, paths.binary.c_str(), paths.data.c_str());
    if (opened != MODULE_SUCCESS) return "cannot open " + paths.binary + ": " + std::to_string(opened);
    // Opening only loads the library and finds its entry points; this call runs the module's own
    // obs_module_load, which registers its sources.
    if (!obs_init_module(module)) return "obs_module_load of " + paths.binary + " failed";
    return "";
}

long StopObs() {
    obs_remove_main_render_callback(CountFrame, nullptr);
    obs_shutdown();
    // Closed only after obs_shutdown, because libobs uses this connection until then.
    if (display) XCloseDisplay(display);
    display = nullptr;
    // Read last, so that whatever the shutdown itself frees is no longer counted.
    return bnum_allocs();
}

void WaitFrames(int frames) {
    std::unique_lock<std::mutex> lock(frameMutex);
    // The target is relative to the count at the time of the call: at 120 drawn frames, a wait for
    // 2 ends at 122. The wait releases the mutex while it sleeps, which lets CountFrame take it.
    // Don't call this while holding the graphics context: the graphics thread needs it to draw the
    // next frame.
    const uint64_t until = framesDrawn + static_cast<uint64_t>(frames);
    frameDrawn.wait(lock, [&] { return framesDrawn >= until; });
}

bool DrawAndStage(obs_source_t* source, gs_texrender_t* target, gs_stagesurf_t* stage, uint32_t width,
                  uint32_t height) {
    // A texrender refuses to begin again after a finished render until it is reset.
    gs_texrender_reset(target);
    if (!gs_texrender_begin(target, width, height)) return false;
    vec4 clear;
    vec4_zero(&clear);
    // Clears to transparent black, so pixels the source doesn't touch read back as four zero
    // bytes.
    gs_clear(GS_CLEAR_COLOR, &clear, 0.0f, 0);
    // One unit is one pixel, so the source is drawn unscaled from the top left corner.
    gs_ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -100.0f, 100.0f);
    gs_blend_state_push();
    // With blending on, translucent pixels would be mixed with the clear colour, and the bytes
    // read back would not be those the source wrote. The push and pop around it restore the
    // caller's blend state.
    gs_enable_blending(false);
    obs_source_video_render(source);
    gs_blend_state_pop();
    gs_texrender_end(target);
    gs_stage_texture(stage, gs_texrender_get_texture(target));
    return true;
}

std::vector<uint8_t> DrawSource(obs_source_t* source, uint32_t width, uint32_t height) {
    std::vector<uint8_t> pixels;
    obs_enter_graphics();
    gs_texrender_t* target = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    gs_stagesurf_t* stage = gs_stagesurface_create(width, height, GS_RGBA);
    uint8_t* mapped = nullptr;
    uint32_t lineBytes = 0;
    // The chain stops at the first step that fails, and pixels then stays empty, which is how the
    // caller sees the failure.
    if (target && stage && DrawAndStage(source, target, stage, width, height) &&
        gs_stagesurface_map(stage, &mapped, &lineBytes)) {
        pixels.resize(static_cast<size_t>(width) * height * 4);
        // Copied row by row because mapped rows lie lineBytes apart, which can be more than the
        // pixels need. At width 321 a row has 1284 bytes; with lineBytes 1536, row 1 is read at
        // 1536 and written at 1284.
        for (uint32_t y = 0; y < height; ++y)
            std::memcpy(&pixels[static_cast<size_t>(y) * width * 4], mapped + static_cast<size_t>(y) * lineBytes,
                        static_cast<size_t>(width) * 4);
        gs_stagesurface_unmap(stage);
    }
    gs_stagesurface_destroy(stage);
    gs_texrender_destroy(target);
    // Every path comes through here, so the context is left and both surfaces are destroyed after
    // a failure too.
    obs_leave_graphics();
    return pixels;
}

obs_source_t* CreateImageSource(const std::string& name, const std::string& path) {
    obs_data_t* settings = obs_data_create();
    obs_data_set_string(settings, "file", path.c_str());
    obs_source_t* source = obs_source_create("image_source", name.c_str(), settings, nullptr);
    obs_data_release(settings);
    if (!source) return nullptr;
    // The image source decodes its file in its first update; a frame later it has its size.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (obs_source_get_width(source) == 0 && std::chrono::steady_clock::now() < until) WaitFrames(1);
    // Still zero after the 60 seconds means the file gave no picture. The source is released here,
    // as the caller gets only null and couldn't do it.
    if (obs_source_get_width(source) == 0) {
        obs_source_release(source);
        return nullptr;
    }
    // The caller owns this reference and has to release it before StopObs, or its blocks show up
    // in the count returned there.
    return source;
}

}  // namespace obstest
