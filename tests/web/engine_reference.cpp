// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// web_engine_reference WIDTH HEIGHT PIXEL_BYTES VERTICAL SIZE: one top-down frame from standard
// input through the native engine's render run to standard output, rows padded to 4 bytes as
// the engine pads them. The page's tests hold the WebAssembly engine to it byte for byte.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "effect/param_block.h"
#include "effect/render_record.h"

int main(int argc, char** argv) {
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
    record.action = kRenderBegin;
    int result = MirrorRenderProc(&record);
    if (result == kRenderDone) {
        record.action = 2;
        result = MirrorRenderProc(&record);
        record.action = kRenderEnd;
        MirrorRenderProc(&record);
    }
    if (result != kRenderDone) {
        std::fprintf(stderr, "%s: the engine answered %d\n", argv[0], result);
        return 1;
    }
    return std::fwrite(dst.data(), 1, dst.size(), stdout) == dst.size() ? 0 : 1;
}
