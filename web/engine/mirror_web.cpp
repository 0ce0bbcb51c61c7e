// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The engine's boundary to the page: one call a frame over plain pointers and sizes, as the
// frei0r glue has it. Frames are the browser's: top row first, rows packed with no padding
// beyond the engine's own 4-byte rounding.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "effect/param_block.h"
#include "effect/render_record.h"

#define MIRROR_EXPORT extern "C" __attribute__((used, visibility("default")))

// Bytes of one row of a frame the engine renders, rounded up to 4 as a bitmap's rows are.
MIRROR_EXPORT uint32_t mirror_stride(int32_t width, int32_t pixelBytes) {
    return (static_cast<uint32_t>(width) * static_cast<uint32_t>(pixelBytes) + 3u) & ~3u;
}

// Blocks start on 64 bytes: memory.copy of rows that start off a cache line took twice as long
// in V8 here (1080p RGBA rows from malloc's 8-byte alignment: 0.52 ms against 0.25 ms).
MIRROR_EXPORT void* mirror_alloc(uint32_t bytes) {
    constexpr size_t kAlign = 64;
    const size_t rounded = (static_cast<size_t>(bytes) + kAlign - 1) / kAlign * kAlign;
    return std::aligned_alloc(kAlign, rounded == 0 ? kAlign : rounded);
}

MIRROR_EXPORT void mirror_free(void* block) { std::free(block); }

// One frame through a whole render run, begin, frame and end, as a host renders a one-frame
// clip: 1 when rendered, else the engine's result (2 out of memory, 3 too large, 0 nothing done).
MIRROR_EXPORT int mirror_render(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height,
                                int32_t pixelBytes, int32_t vertical, int32_t bandSize) {
    ParamBlock block = {vertical ? 1 : 0, bandSize};
    RenderRecord record = {};
    record.srcBits = src;
    record.dstBits = dst;
    record.block = &block;
    record.width = width;
    record.rowBytes = static_cast<int32_t>(static_cast<uint32_t>(width) * static_cast<uint32_t>(pixelBytes));
    record.pixelBytes = pixelBytes;
    record.height = -height;  // top-down: the browser's first row is the top one
    return MirrorRenderOneFrame(&record);
}

// The band size at frame `frame` of a clip whose first frame holds startSize and whose last,
// frameCount - 1, holds endSize: the parameter callback's interpolation between those two keys.
MIRROR_EXPORT int32_t mirror_band_size(uint32_t frame, uint32_t frameCount, int32_t startSize, int32_t endSize) {
    // As kmAction does, the block starts as the found key's (the last), for a step that cannot be made.
    ParamBlock start = {0, startSize}, end = {0, endSize}, result = end;
    Key first = {0, &start};
    Key last = {frameCount > 0 ? frameCount - 1 : 0, &end};
    ParamBlock* target = &result;
    MirrorParamProc(kParamInterpolate, frame, &target, &first, &last);
    return result.mirrorSize;
}

// The copy the benchmark sets the passes beside: the whole frame in one memory.copy where the
// module has bulk memory.
MIRROR_EXPORT void mirror_copy(uint8_t* dst, const uint8_t* src, uint32_t bytes) { std::memcpy(dst, src, bytes); }
