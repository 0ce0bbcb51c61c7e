// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the benchmarks time, shared by the Google Benchmark program and the 32-bit harness:
// 24-bit frames of the common sizes and 32-bit ones (the frei0r filter's frames), each pass
// through the render procedure as a host calls it, the loop forms it replaced, and memcpy of
// the whole frame, the floor every figure is divided by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "effect/render_record.h"

enum class Work {
    kMemcpy,       // the frame's bytes in one memcpy
    kRows,         // MirrorRenderProc, horizontal bands
    kRowsLoop,     // the loop form of the row pass over the same tables
    kColumns,      // MirrorRenderProc, vertical bands
    kColumnsLoop,  // the loop form of the column pass, row by row
};

const char* WorkName(Work work);

struct FrameSize {
    int32_t width, height, pixelBytes;
};

// The frames and band sizes of the table.
extern const FrameSize kBenchFrames[5];
extern const int32_t kBenchSizes[4];
extern const Work kBenchWorks[4];  // everything but memcpy

// A source and a destination frame of one size and pixel size, filled with noise, and a render run
// begun on them. The destination sits 2112 bytes further on in its page than the source, so
// rows of the two never share an address mod 4096.
class BenchFrame {
  public:
    BenchFrame(int32_t width, int32_t height, int32_t pixelBytes);
    ~BenchFrame();
    BenchFrame(const BenchFrame&) = delete;
    BenchFrame& operator=(const BenchFrame&) = delete;

    void Run(Work work, int32_t size);
    size_t FrameBytes() const { return stride_ * static_cast<size_t>(height_); }
    std::string Name() const;  // "1920x1080", "1920x1080@32bit" for 4-byte pixels

  private:
    int32_t width_, height_, pixelBytes_;
    size_t stride_;
    std::vector<uint8_t> srcMemory_, dstMemory_;
    uint8_t* src_;
    uint8_t* dst_;
    ParamBlock block_ = {0, 10};
    RenderRecord record_ = {};
};

// The median of the values; the vector is reordered.
double Median(std::vector<double>* values);
