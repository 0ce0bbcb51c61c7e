// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Frames as frei0r hosts hand them over: 32-bit pixels, top row first, width * 4 bytes a
// row, in TestFrame's guarded memory so that the reference renders them; and clips of such
// frames as raw files, the form the hosts read and write (rgba rawvideo).
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reference/frame.h"
#include "reference/mirror_reference.h"

inline TestFrame RandomTopDownFrame(int32_t width, int32_t rows, uint32_t seed) {
    TestFrame frame(width, rows, 4, true);
    frame.FillRandom(seed);
    return frame;
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Frame `index` of a raw clip as a top-down frame; false when the clip is too short.
inline bool FrameOfClip(const std::vector<uint8_t>& clip, int32_t width, int32_t rows, size_t index,
                        TestFrame* frame) {
    const size_t bytes = static_cast<size_t>(width) * rows * 4;
    if (clip.size() < (index + 1) * bytes) return false;
    *frame = TestFrame(width, rows, 4, true);
    if (bytes > 0) std::memcpy(frame->Bits(), clip.data() + index * bytes, bytes);
    return true;
}

// The loop-form reference of a frame, as raw bytes.
inline std::vector<uint8_t> ReferenceBytes(const TestFrame& src, int32_t direction, int32_t size) {
    TestFrame out(src.width, src.rows, 4, true);
    reference::Mirror(src, &out, direction, size, 0, static_cast<int64_t>(src.width) * 4);
    return {out.Bits(), out.Bits() + static_cast<size_t>(src.width) * src.rows * 4};
}

// "" when equal, else where the first difference lies.
inline std::string FirstDifference(const uint8_t* got, const std::vector<uint8_t>& expected, int32_t width) {
    for (size_t i = 0; i < expected.size(); ++i)
        if (got[i] != expected[i]) {
            const size_t pixel = i / 4;
            return "first difference at row " + std::to_string(pixel / width) + ", pixel " +
                   std::to_string(pixel % width) + ", byte " + std::to_string(i % 4) + ": " +
                   std::to_string(got[i]) + " instead of " + std::to_string(expected[i]);
        }
    return "";
}
