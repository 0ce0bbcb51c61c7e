// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// obs_bench [FRAMES [ROUNDS]]: the headless libobs host's time for one 1920x1080 frame of an
// image source, drawn into a texture and read back, three ways: through Band Mirror (bands of
// rows and of columns, 10 pixels), through a pass-through filter drawn the same way (copy.effect:
// the same fetch, no table), and with no filter. Each round runs every way in turn, in a
// rotating order. A way's figure is its best round (load on a shared machine only ever slows a
// round), its median round beside it.
#include <algorithm>
#include <cstdarg>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <obs-module.h>
#include <util/base.h>

#include "obs/obs_runtime.h"
#include "obs/pictures.h"

namespace {

constexpr uint32_t kWidth = 1920, kHeight = 1080;

// The pass-through filter, registered by the bench itself.
struct CopyFilter {
    obs_source_t* context;
    gs_effect_t* effect;
};

void* CreateCopy(obs_data_t*, obs_source_t* context) {
    obs_enter_graphics();
    gs_effect_t* effect = gs_effect_create_from_file(COPY_EFFECT, nullptr);
    obs_leave_graphics();
    if (!effect) return nullptr;
    return new CopyFilter{context, effect};
}

void DestroyCopy(void* data) {
    auto* filter = static_cast<CopyFilter*>(data);
    obs_enter_graphics();
    gs_effect_destroy(filter->effect);
    obs_leave_graphics();
    delete filter;
}

void RenderCopy(void* data, gs_effect_t*) {
    auto* filter = static_cast<CopyFilter*>(data);
    obs_source_t* target = obs_filter_get_target(filter->context);
    const uint32_t width = obs_source_get_base_width(target), height = obs_source_get_base_height(target);
    if (!obs_source_process_filter_begin(filter->context, GS_RGBA, OBS_ALLOW_DIRECT_RENDERING)) return;
    vec2 size;
    vec2_set(&size, static_cast<float>(width), static_cast<float>(height));
    gs_effect_set_vec2(gs_effect_get_param_by_name(filter->effect, "image_size"), &size);
    obs_source_process_filter_end(filter->context, filter->effect, width, height);
}

const char* CopyName(void*) { return "Copy"; }

void RegisterCopyFilter() {
    obs_source_info info = {};
    info.id = "bench_copy_filter";
    info.type = OBS_SOURCE_TYPE_FILTER;
    info.output_flags = OBS_SOURCE_VIDEO;
    info.get_name = CopyName;
    info.create = CreateCopy;
    info.destroy = DestroyCopy;
    info.video_render = RenderCopy;
    obs_register_source(&info);
}

double ProcessCpuMs() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct FrameTime {
    double wall;  // ms a frame, wall clock
    double cpu;   // ms a frame of the process's CPU time, llvmpipe's threads included
};

// Mean milliseconds a frame over `frames` frames: draw, stage, map (which waits for the draw).
// The CPU time counts what the software renderer did, where a busy machine stretches the wall
// clock with its waits.
FrameTime TimeFrames(obs_source_t* source, gs_texrender_t* target, gs_stagesurf_t* stage, int frames) {
    const double cpuStart = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        obs_enter_graphics();
        obstest::DrawAndStage(source, target, stage, kWidth, kHeight);
        uint8_t* data = nullptr;
        uint32_t lineBytes = 0;
        if (gs_stagesurface_map(stage, &data, &lineBytes)) gs_stagesurface_unmap(stage);
        obs_leave_graphics();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    return {elapsed.count() / frames, (ProcessCpuMs() - cpuStart) / frames};
}

// libobs's own lines (info, debug) would bury the table: only warnings and errors, on stderr.
void QuietLog(int level, const char* format, va_list args, void*) {
    if (level > LOG_WARNING) return;
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 60;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    base_set_log_handler(QuietLog, nullptr);
    std::string failed = obstest::StartObs(kWidth, kHeight);
    if (failed.empty()) failed = obstest::LoadModule(obstest::BandMirrorModule());
    if (failed.empty()) failed = obstest::LoadModule(obstest::ImageSourceModule());
    if (!failed.empty()) {
        std::fprintf(stderr, "obs_bench: %s\n", failed.c_str());
        return 1;
    }
    RegisterCopyFilter();
    const std::string path = std::string(OBS_TEST_DIR) + "/bench.png";
    const obstest::Picture picture = obstest::MakePicture(kWidth, kHeight, false, 1);
    obstest::WritePng(path, picture);

    struct Way {
        const char* name;
        const char* filterId;
        bool vertical;
        obs_source_t* source = nullptr;
        std::vector<double> times, cpuTimes;
    };
    std::vector<Way> ways = {{"band mirror, rows of 10", "band_mirror_filter", false, nullptr, {}, {}},
                             {"band mirror, columns of 10", "band_mirror_filter", true, nullptr, {}, {}},
                             {"pass-through (Load)", "bench_copy_filter", false, nullptr, {}, {}},
                             {"no filter", nullptr, false, nullptr, {}, {}}};
    for (Way& way : ways) {
        way.source = obstest::CreateImageSource(way.name, path);
        if (!way.source) {
            std::fprintf(stderr, "obs_bench: the image source shows nothing\n");
            return 1;
        }
        if (!way.filterId) continue;
        obs_data_t* settings = obs_data_create();
        obs_data_set_bool(settings, "vertical", way.vertical);
        obs_data_set_int(settings, "band_size", 10);
        obs_source_t* filter = obs_source_create_private(way.filterId, way.name, settings);
        obs_data_release(settings);
        obs_source_filter_add(way.source, filter);
        obs_source_release(filter);
    }
    obstest::WaitFrames(2);

    // A filter that failed to load would leave its source drawn as it is, and the figures
    // would time nothing: every way must first draw what it stands for.
    for (const Way& way : ways) {
        obstest::Picture drawn = picture;
        drawn.rgba = obstest::DrawSource(way.source, kWidth, kHeight);
        const obstest::Picture expected =
            way.filterId && std::string(way.filterId) == "band_mirror_filter" ? obstest::EngineMirror(picture, way.vertical, 10)
                                                                               : picture;
        const std::string difference = obstest::ComparePictures(expected, drawn, false);
        if (!difference.empty()) {
            std::fprintf(stderr, "obs_bench: %s does not draw what it should: %s\n", way.name, difference.c_str());
            return 1;
        }
    }

    obs_enter_graphics();
    gs_texrender_t* target = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
    gs_stagesurf_t* stage = gs_stagesurface_create(kWidth, kHeight, GS_RGBA);
    obs_leave_graphics();
    for (Way& way : ways) TimeFrames(way.source, target, stage, 5);  // warm-up: shaders compiled
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < ways.size(); ++i) {
            Way& way = ways[(i + round) % ways.size()];
            const FrameTime time = TimeFrames(way.source, target, stage, frames);
            way.times.push_back(time.wall);
            way.cpuTimes.push_back(time.cpu);
        }

    std::printf("1920x1080, %d frames a round, %d rounds; ms a frame (draw and read back)\n", frames, rounds);
    const auto table = [&](const char* title, std::vector<double> Way::*times) {
        const std::vector<double>& copy = ways[2].*times;
        const double copyBest = *std::min_element(copy.begin(), copy.end());
        const double copyMedian = Median(copy);
        std::printf("%s\n%-28s %8s %12s %10s %12s %8s\n", title, "way", "best", "x pass-thru", "median",
                    "x pass-thru", "worst");
        for (const Way& way : ways) {
            const std::vector<double>& mine = way.*times;
            const auto [low, high] = std::minmax_element(mine.begin(), mine.end());
            const double median = Median(mine);
            std::printf("%-28s %8.3f %12.3f %10.3f %12.3f %8.3f\n", way.name, *low, *low / copyBest, median,
                        median / copyMedian, *high);
        }
    };
    table("wall clock", &Way::times);
    table("CPU time of the process (all threads)", &Way::cpuTimes);

    obs_enter_graphics();
    gs_stagesurface_destroy(stage);
    gs_texrender_destroy(target);
    obs_leave_graphics();
    for (Way& way : ways) obs_source_release(way.source);
    obstest::StopObs();
    return 0;
}
