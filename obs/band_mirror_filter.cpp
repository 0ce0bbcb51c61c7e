// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The "Band Mirror" video filter: the engine's row or column table for the target's size goes
// to the GPU as a one-texel-high float texture, and the effect fetches each pixel whole from
// where the table says. Settings arrive on OBS's UI thread; the table is made and drawn on the
// graphics thread, which is also where its texture lives.
#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include <obs-module.h>

#include "band_mirror_filter.h"
#include "effect/band_index_map.h"

namespace {

struct BandMirrorFilter {
    obs_source_t* context;
    gs_effect_t* effect;
    gs_eparam_t* indexMapParam;
    gs_eparam_t* imageSizeParam;
    // The settings, written by update, read by the graphics thread.
    std::atomic<bool> vertical{false};
    std::atomic<int32_t> bandSize{bandmirror::kDefaultBandSize};
    // What the table texture was made for; only the graphics thread touches these.
    gs_texture_t* indexMap = nullptr;
    uint32_t mapWidth = 0, mapHeight = 0;
    bool mapVertical = false;
    int32_t mapBandSize = 0;
};

const char* GetName(void*) { return obs_module_text("BandMirror"); }

void Update(void* data, obs_data_t* settings) {
    auto* filter = static_cast<BandMirrorFilter*>(data);
    filter->vertical = obs_data_get_bool(settings, "vertical");
    filter->bandSize = bandmirror::ClampBandSize(obs_data_get_int(settings, "band_size"));
}

void Destroy(void* data) {
    auto* filter = static_cast<BandMirrorFilter*>(data);
    obs_enter_graphics();
    gs_texture_destroy(filter->indexMap);
    gs_effect_destroy(filter->effect);
    obs_leave_graphics();
    delete filter;
}

void* Create(obs_data_t* settings, obs_source_t* context) {
    auto* filter = new (std::nothrow) BandMirrorFilter{context, nullptr, nullptr, nullptr};
    if (!filter) return nullptr;
    char* path = obs_module_file("band-mirror.effect");
    obs_enter_graphics();
    filter->effect = path ? gs_effect_create_from_file(path, nullptr) : nullptr;
    if (filter->effect) {
        filter->indexMapParam = gs_effect_get_param_by_name(filter->effect, "index_map");
        filter->imageSizeParam = gs_effect_get_param_by_name(filter->effect, "image_size");
    }
    obs_leave_graphics();
    bfree(path);
    if (!filter->effect) {
        blog(LOG_ERROR, "[band-mirror] cannot load band-mirror.effect");
        Destroy(filter);
        return nullptr;
    }
    Update(filter, settings);
    return filter;
}

obs_properties_t* GetProperties(void*) {
    obs_properties_t* props = obs_properties_create();
    obs_properties_add_bool(props, "vertical", obs_module_text("Vertical"));
    obs_property_t* size = obs_properties_add_int_slider(props, "band_size", obs_module_text("BandSize"),
                                                         kMinMirrorSize, kMaxMirrorSize, 1);
    obs_property_int_set_suffix(size, " px");
    return props;
}

void GetDefaults(obs_data_t* settings) {
    obs_data_set_default_bool(settings, "vertical", false);
    obs_data_set_default_int(settings, "band_size", bandmirror::kDefaultBandSize);
}

// Makes the table texture again when the size or a setting has changed since the last frame.
bool RefreshIndexMap(BandMirrorFilter* filter, uint32_t width, uint32_t height) {
    const bool vertical = filter->vertical;
    const int32_t bandSize = filter->bandSize;
    if (filter->indexMap && width == filter->mapWidth && height == filter->mapHeight &&
        vertical == filter->mapVertical && bandSize == filter->mapBandSize)
        return true;
    gs_texture_destroy(filter->indexMap);
    filter->indexMap = nullptr;
    std::vector<uint32_t> indices;
    if (!bandmirror::BandIndexMap(vertical, bandSize, vertical ? width : height, &indices)) return false;
    // The table texture holds floats: exact for every index below 2^24.
    const std::vector<float> map(indices.begin(), indices.end());
    const uint8_t* texels = reinterpret_cast<const uint8_t*>(map.data());
    filter->indexMap = gs_texture_create(static_cast<uint32_t>(map.size()), 1, GS_R32F, 1, &texels, 0);
    if (!filter->indexMap) return false;
    filter->mapWidth = width;
    filter->mapHeight = height;
    filter->mapVertical = vertical;
    filter->mapBandSize = bandSize;
    return true;
}

void VideoRender(void* data, gs_effect_t*) {
    auto* filter = static_cast<BandMirrorFilter*>(data);
    obs_source_t* target = obs_filter_get_target(filter->context);
    const uint32_t width = target ? obs_source_get_base_width(target) : 0;
    const uint32_t height = target ? obs_source_get_base_height(target) : 0;
    if (width == 0 || height == 0 || !RefreshIndexMap(filter, width, height)) {
        obs_source_skip_video_filter(filter->context);
        return;
    }
    // Direct rendering: the source draws itself through this effect, so its own pixels reach
    // the fetch. Drawn first into a texture, they would pass a filtered sample on the way.
    if (!obs_source_process_filter_begin(filter->context, GS_RGBA, OBS_ALLOW_DIRECT_RENDERING)) return;
    gs_effect_set_texture(filter->indexMapParam, filter->indexMap);
    struct vec2 size;
    vec2_set(&size, static_cast<float>(width), static_cast<float>(height));
    gs_effect_set_vec2(filter->imageSizeParam, &size);
    obs_source_process_filter_tech_end(filter->context, filter->effect, width, height,
                                       filter->mapVertical ? "DrawColumns" : "DrawRows");
}

}  // namespace

void RegisterBandMirrorFilter() {
    struct obs_source_info info = {};
    info.id = "band_mirror_filter";
    info.type = OBS_SOURCE_TYPE_FILTER;
    info.output_flags = OBS_SOURCE_VIDEO;
    info.get_name = GetName;
    info.create = Create;
    info.destroy = Destroy;
    info.update = Update;
    info.get_properties = GetProperties;
    info.get_defaults = GetDefaults;
    info.video_render = VideoRender;
    obs_register_source(&info);
}
