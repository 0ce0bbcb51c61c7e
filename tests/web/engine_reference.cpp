// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// web_engine_reference WIDTH HEIGHT PIXEL_BYTES VERTICAL SIZE: one top-down frame from standard
// input through the native engine's render run to standard output, rows padded to 4 bytes as
// the engine pads them. The page's tests hold the WebAssembly engine to it byte for byte.
// web_engine_reference --band-sizes FRAMES START END: the band size of every frame of a clip
// with those two keys, first and last frame, by the parameter callback, one a line.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "effect/param_block.h"
#include "effect/render_record.h"

namespace {

int BandSizes(uint32_t frames, int32_t startSize, int32_t endSize) {
    ParamBlock start = {0, startSize}, end = {0, endSize};
    Key first = {0, &start}, last = {frames - 1, &end};
    for (uint32_t t = 0; t < frames; ++t) {
        ParamBlock result = end;
        ParamBlock* target = &result;
        MirrorParamProc(kParamInterpolate, t, &target, &first, &last);
        std::printf("%d\n", result.mirrorSize);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--band-sizes")
        return BandSizes(static_cast<uint32_t>(std::atoi(argv[2])), std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT PIXEL_BYTES VERTICAL SIZE\n", argv[0]);
        return 2;
    }
    const int32_t width = std::atoi(argv[1]), height = std::atoi(argv[2]), pixelBytes = std::atoi(argv[3]);
    ParamBlock block = {std::atoi(argv[4]), std::atoi(argv[5])};
    const size_t stride = (static_cast<size_t>(width) * pixelBytes + 3) & ~size_t{3};
    std::vector<uint8_t> src(stride * height), dst(stride * height);
    if (std::fread(src.data(), 1, src.size(), stdin) != src.size()) {
        std::fprintf(stderr, "%s: standard input ends before %zu bytes\n", argv[0], src.size());
        return 1;
    }
    RenderRecord record = {};
    record.srcBits = src.data();
    record.dstBits = dst.data();
    record.block = &block;
    record.width = width;
    record.rowBytes = width * pixelBytes;
    record.pixelBytes = pixelBytes;
    record.height = -height;
    const int result = MirrorRenderOneFrame(&record);
    if (result != kRenderDone) {
        std::fprintf(stderr, "%s: the engine answered %d\n", argv[0], result);
        return 1;
    }
    return std::fwrite(dst.data(), 1, dst.size(), stdout) == dst.size() ? 0 : 1;
}
