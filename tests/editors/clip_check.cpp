// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// clip_check: the editor shell tests' two ends of a render, on the clip every host renders
// (reference/editor_clip.h), so that they see the frames and sizes the C++ tests see.
//   clip_check shape
//     prints the clip's width, height and frame count ("321 241 12");
//   clip_check clip OUT.rgba
//     writes the clip as raw rgba;
//   clip_check compare IN.rgba OUT.rgba
//     compares every rendered frame with the reference of its input frame at the clip's
//     direction and key-framed band sizes. The input is read rather than made again, so that
//     a render of another picture of the clip's shape (ffmpeg's test picture, for the
//     screenshots) is checked the same way.
// Exit status: 0 all frames equal, 1 a frame differs or is missing, 2 a bad command line.
#include <cstdio>
#include <string>
#include <vector>

#include "frei0r/raw_frames.h"
#include "reference/editor_clip.h"

namespace {

int Compare(const char* inPath, const char* outPath) {
    using namespace editor_clip;
    const std::vector<uint8_t> in = ReadFile(inPath), out = ReadFile(outPath);
    const size_t frameBytes = static_cast<size_t>(kWidth) * kRows * 4;
    if (in.size() != kFrames * frameBytes || out.size() != kFrames * frameBytes) {
        std::fprintf(stderr, "%s holds %.2f and %s %.2f frames of %dx%d, not %d\n", inPath,
                     static_cast<double>(in.size()) / frameBytes, outPath, static_cast<double>(out.size()) / frameBytes,
                     kWidth, kRows, kFrames);
        return 1;
    }
    int failures = 0;
    TestFrame source(kWidth, kRows, 4, true);
    for (int f = 0; f < kFrames; ++f) {
        FrameOfClip(in, kWidth, kRows, f, &source);
        const std::string difference =
            FirstDifference(out.data() + f * frameBytes, Mirrored(source, kDirection, kSizes[f]), kWidth);
        if (!difference.empty()) {
            std::fprintf(stderr, "frame %d (direction %d, band size %d): %s\n", f, kDirection, kSizes[f],
                         difference.c_str());
            ++failures;
        }
    }
    if (failures == 0) std::printf("%d frames of %dx%d equal to the reference\n", kFrames, kWidth, kRows);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "shape" && argc == 2) {
        std::printf("%d %d %d\n", editor_clip::kWidth, editor_clip::kRows, editor_clip::kFrames);
        return 0;
    }
    if (command == "clip" && argc == 3) {
        WriteFile(argv[2], editor_clip::Clip(4));
        return 0;
    }
    if (command == "compare" && argc == 4) return Compare(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: %s shape\n"
                 "       %s clip OUT.rgba\n"
                 "       %s compare IN.rgba OUT.rgba\n",
                 argv[0], argv[0], argv[0]);
    return 2;
}
