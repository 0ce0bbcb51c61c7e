// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one clip that every editor and kmxhost render, and its one reference: 321x241 (odd
// both ways), twelve frames of opaque random pixels (00:00:00.000 to 00:00:00.440 at 25
// frames a second, the span the editors' saved projects in tests/editors/ hold), vertical
// bands with key frames 0 -> 10 and 11 -> 70 pixels. Over eleven steps no frame's size lies
// near a half, so MLT's interpolation (⌊100 p + 0.5⌋ of 0.1 + 0.6 f / 11, also from
// Flowblade's 0.0999...), GES's linear control source at f x 40 ms and the module's own
// (f / 11 x 60 + 0.5, truncated) give the same size at every frame.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "reference/frame.h"
#include "reference/mirror_reference.h"

namespace editor_clip {

constexpr int32_t kWidth = 321, kRows = 241;
constexpr int kFrames = 12, kLastFrame = kFrames - 1;
constexpr int32_t kDirection = 1;
// The band size at the key frames, frame 0 and kLastFrame, in pixels.
constexpr int32_t kFirstSize = 10, kLastSize = 70;
constexpr int32_t kSizes[kFrames] = {10, 15, 21, 26, 32, 37, 43, 48, 54, 59, 65, 70};

// Frame f, top row first: 4-byte pixels as R, G, B, 255 or 3-byte ones as B, G, R (the
// orders of ffmpeg's rgba and bgr24), the same picture either way. Opaque, so that an
// editor's compositing over its background leaves every pixel as it is.
inline TestFrame Frame(int f, int32_t pixelBytes) {
    TestFrame frame(kWidth, kRows, pixelBytes, true);
    std::mt19937 random(1000 + static_cast<uint32_t>(f));
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t x = 0; x < kWidth; ++x) {
            uint8_t* pixel = frame.Row(r) + static_cast<size_t>(x) * pixelBytes;
            const uint8_t red = static_cast<uint8_t>(random()), green = static_cast<uint8_t>(random()),
                          blue = static_cast<uint8_t>(random());
            if (pixelBytes == 4) {
                pixel[0] = red, pixel[1] = green, pixel[2] = blue, pixel[3] = 255;
            } else {
                pixel[0] = blue, pixel[1] = green, pixel[2] = red;
            }
        }
    return frame;
}

// The frame's picture bytes without row padding, as raw video lays them out.
inline std::vector<uint8_t> Bytes(const TestFrame& frame) {
    std::vector<uint8_t> bytes;
    const size_t rowBytes = static_cast<size_t>(frame.width) * frame.pixelBytes;
    for (int32_t r = 0; r < frame.rows; ++r) bytes.insert(bytes.end(), frame.Row(r), frame.Row(r) + rowBytes);
    return bytes;
}

// The whole clip as raw video.
inline std::vector<uint8_t> Clip(int32_t pixelBytes) {
    std::vector<uint8_t> clip;
    for (int f = 0; f < kFrames; ++f) {
        const std::vector<uint8_t> frame = Bytes(Frame(f, pixelBytes));
        clip.insert(clip.end(), frame.begin(), frame.end());
    }
    return clip;
}

// What a source frame must become with the given options.
inline std::vector<uint8_t> Mirrored(const TestFrame& source, int32_t direction, int32_t size) {
    TestFrame rendered(source.width, source.rows, source.pixelBytes, true);
    reference::Mirror(source, &rendered, direction, size, 0, static_cast<int64_t>(source.width) * source.pixelBytes);
    return Bytes(rendered);
}

// What frame f must show with the given options.
inline std::vector<uint8_t> Expected(int f, int32_t pixelBytes, int32_t direction, int32_t size) {
    return Mirrored(Frame(f, pixelBytes), direction, size);
}

}  // namespace editor_clip
