// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The frei0r entry points: one instance is a render run of the engine (construct begins it,
// destruct ends it), and each update renders one frame through MirrorRenderProc. Frames are
// 32-bit pixels, top row first, width * 4 bytes a row: a top-down frame of 4-byte pixels,
// which the engine takes as a negative height.
#include <atomic>
#include <climits>
#include <cstring>
#include <new>

extern "C" {
#include <frei0r.h>
}

#include "band_options.h"
#include "effect/render_record.h"

namespace {

constexpr int32_t kPixelBytes = 4;

struct BandMirror {
    int32_t width = 0;
    int32_t rows = 0;
    // Written only by f0r_set_param_value, which a host never runs beside an update of the
    // same instance; updates only read it.
    ParamBlock options = {0, bandmirror::kDefaultBandSize};
    // The row tables begun for the instance's size. MLT may run several updates of one
    // instance at once, one slice each: the call that takes the flag fills these, any other
    // call fills tables of its own, so no two calls ever write the same table.
    RowTables* tables = nullptr;
    std::atomic<bool> tablesTaken{false};
};

RenderRecord RecordFor(const BandMirror& filter, const uint32_t* in, uint32_t* out, ParamBlock* options) {
    RenderRecord record = {};
    record.srcBits = reinterpret_cast<const uint8_t*>(in);
    record.dstBits = reinterpret_cast<uint8_t*>(out);
    record.block = options;
    record.width = filter.width;
    record.rowBytes = filter.width * kPixelBytes;
    record.pixelBytes = kPixelBytes;
    record.height = -filter.rows;  // top row first
    return record;
}

// Tables of this call's own, for an update that runs beside another one. Without memory the
// frame goes through unchanged rather than leaving the host's output buffer as it was.
void RenderWithOwnTables(RenderRecord* record, const BandMirror& filter) {
    if (MirrorRenderOneFrame(record) != kRenderDone)
        std::memcpy(record->dstBits, record->srcBits,
                    static_cast<size_t>(filter.width) * static_cast<size_t>(filter.rows) * kPixelBytes);
}

}  // namespace

extern "C" {

int f0r_init() { return 1; }

void f0r_deinit() {}

void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    // The name editors show (MLT's title, GStreamer's long name, which Pitivi lists). GStreamer
    // makes its element name from it too: frei0r-filter-band-mirror. MLT and ffmpeg name the
    // filter by its file, bandmirror.so.
    info->name = "Band Mirror";
    info->author = "The mirror.kmx developers";
    info->plugin_type = F0R_PLUGIN_TYPE_FILTER;
    // Whole pixels move, whatever their channels: any 32-bit order goes through unconverted.
    info->color_model = F0R_COLOR_MODEL_PACKED32;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = BANDMIRROR_VERSION_MAJOR;
    info->minor_version = BANDMIRROR_VERSION_MINOR;
    info->num_params = bandmirror::kParamCount;
    info->explanation =
        "Cuts the frame into bands of rows (or of columns) and shows in each band the picture around it "
        "squeezed to half its height (or width)";
}

void f0r_get_param_info(f0r_param_info_t* info, int index) {
    switch (index) {
        case bandmirror::kVertical:
            info->name = "vertical";
            info->type = F0R_PARAM_BOOL;
            info->explanation = "Bands of pixel columns instead of rows";
            break;
        case bandmirror::kBandSize:
            info->name = "band size";
            info->type = F0R_PARAM_DOUBLE;
            info->explanation = "Band size in hundredths: 0.1 gives bands of 10 pixels (2 to 100)";
            break;
    }
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    // A row's bytes must fit the engine's 32-bit fields.
    if (width > static_cast<unsigned>(INT32_MAX / kPixelBytes) || height > static_cast<unsigned>(INT32_MAX))
        return nullptr;
    auto* filter = new (std::nothrow) BandMirror;
    if (!filter) return nullptr;
    filter->width = static_cast<int32_t>(width);
    filter->rows = static_cast<int32_t>(height);
    RenderRecord record = RecordFor(*filter, nullptr, nullptr, &filter->options);
    record.action = kRenderBegin;
    if (MirrorRenderProc(&record) != kRenderDone) {
        delete filter;
        return nullptr;
    }
    filter->tables = record.instance;
    return filter;
}

void f0r_destruct(f0r_instance_t instance) {
    auto* filter = static_cast<BandMirror*>(instance);
    if (!filter) return;
    RenderRecord record = {};
    record.action = kRenderEnd;
    record.instance = filter->tables;
    MirrorRenderProc(&record);
    delete filter;
}

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    auto* filter = static_cast<BandMirror*>(instance);
    if (!filter || !param) return;
    const double value = *static_cast<const double*>(param);
    ParamBlock& options = filter->options;
    switch (index) {
        case bandmirror::kVertical:
            options.direction = bandmirror::VerticalFromParam(value, options.direction != 0) ? 1 : 0;
            break;
        case bandmirror::kBandSize:
            options.mirrorSize = bandmirror::BandSizeFromParam(value, options.mirrorSize);
            break;
    }
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    const auto* filter = static_cast<const BandMirror*>(instance);
    if (!filter || !param) return;
    auto* value = static_cast<double*>(param);
    switch (index) {
        case bandmirror::kVertical:
            *value = filter->options.direction != 0 ? 1.0 : 0.0;
            break;
        case bandmirror::kBandSize:
            *value = bandmirror::BandSizeToParam(filter->options.mirrorSize);
            break;
    }
}

void f0r_update(f0r_instance_t instance, double, const uint32_t* inframe, uint32_t* outframe) {
    auto* filter = static_cast<BandMirror*>(instance);
    if (!filter || !inframe || !outframe) return;
    ParamBlock options = filter->options;
    RenderRecord record = RecordFor(*filter, inframe, outframe, &options);
    if (filter->tablesTaken.exchange(true, std::memory_order_acquire)) {
        RenderWithOwnTables(&record, *filter);
        return;
    }
    record.instance = filter->tables;
    record.action = kRenderFrame;
    MirrorRenderProc(&record);
    filter->tablesTaken.store(false, std::memory_order_release);
}

void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1, const uint32_t*,
                 const uint32_t*, uint32_t* outframe) {
    f0r_update(instance, time, inframe1, outframe);
}

}  // extern "C"
