// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A frei0r filter that only copies the frame: the least any frei0r filter costs inside a
// host, since the host hands it a fresh output frame to fill. scripts/bench-frei0r.sh measures
// bandmirror.so against it.
#include <cstring>
#include <new>

extern "C" {
#include <frei0r.h>
}

namespace {
struct CopyFrame {
    size_t bytes;
};
}  // namespace

extern "C" {

int f0r_init() { return 1; }
void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    info->name = "copyframe";
    info->author = "The mirror.kmx developers";
    info->plugin_type = F0R_PLUGIN_TYPE_FILTER;
    info->color_model = F0R_COLOR_MODEL_PACKED32;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = 1;
    info->minor_version = 0;
    info->num_params = 0;
    info->explanation = "Copies the frame (a benchmark floor)";
}

void f0r_get_param_info(f0r_param_info_t*, int) {}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    return new (std::nothrow) CopyFrame{static_cast<size_t>(width) * height * 4};
}

void f0r_destruct(f0r_instance_t instance) { delete static_cast<CopyFrame*>(instance); }
void f0r_set_param_value(f0r_instance_t, f0r_param_t, int) {}
void f0r_get_param_value(f0r_instance_t, f0r_param_t, int) {}

void f0r_update(f0r_instance_t instance, double, const uint32_t* inframe, uint32_t* outframe) {
    std::memcpy(outframe, inframe, static_cast<const CopyFrame*>(instance)->bytes);
}

}  // extern "C"
