// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "workloads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

#include "effect/mirror_kernels.h"

const FrameSize kBenchFrames[5] = {{720, 576, 3}, {1920, 1080, 3}, {3840, 2160, 3}, {720, 576, 4}, {1920, 1080, 4}};
const int32_t kBenchSizes[4] = {2, 10, 70, 100};
const Work kBenchWorks[4] = {Work::kRows, Work::kRowsLoop, Work::kColumns, Work::kColumnsLoop};

const char* WorkName(Work work) {
    switch (work) {
        case Work::kMemcpy: return "memcpy";
        case Work::kRows: return "rows";
        case Work::kRowsLoop: return "rows_loop";
        case Work::kColumns: return "columns";
        case Work::kColumnsLoop: return "columns_loop";
    }
    return "?";
}

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kSrcOffset = 0, kDstOffset = 2112;

uint8_t* PageOffset(std::vector<uint8_t>* memory, size_t offset) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(memory->data());
    return memory->data() + ((kPage - start % kPage) % kPage) + offset;
}

}  // namespace

BenchFrame::BenchFrame(int32_t width, int32_t height, int32_t pixelBytes)
    : width_(width), height_(height), pixelBytes_(pixelBytes),
      stride_((static_cast<size_t>(width) * pixelBytes + 3) & ~size_t{3}),
      srcMemory_(FrameBytes() + 2 * kPage), dstMemory_(FrameBytes() + 2 * kPage),
      src_(PageOffset(&srcMemory_, kSrcOffset)), dst_(PageOffset(&dstMemory_, kDstOffset)) {
    std::mt19937 random(1);
    for (size_t i = 0; i < FrameBytes(); ++i) src_[i] = static_cast<uint8_t>(random());
    record_.srcBits = src_;
    record_.dstBits = dst_;
    record_.block = &block_;
    record_.width = width;
    record_.pixelBytes = pixelBytes;
    record_.rowBytes = width * pixelBytes;
    record_.height = height;
    record_.action = kRenderBegin;
    if (MirrorRenderProc(&record_) != kRenderDone) std::abort();
    record_.action = kRenderFrame;
    MirrorRenderProc(&record_);  // fills the tables, which the loop forms use as they are
}

BenchFrame::~BenchFrame() {
    record_.action = kRenderEnd;
    MirrorRenderProc(&record_);
}

std::string BenchFrame::Name() const {
    return std::to_string(width_) + "x" + std::to_string(height_) + (pixelBytes_ == 3 ? "" : "@" + std::to_string(8 * pixelBytes_) + "bit");
}

void BenchFrame::Run(Work work, int32_t size) {
    block_.mirrorSize = size;
    switch (work) {
        case Work::kMemcpy:
            std::memcpy(dst_, src_, FrameBytes());
            break;
        case Work::kRows:
        case Work::kColumns:
            block_.direction = work == Work::kRows ? 0 : 1;
            MirrorRenderProc(&record_);
            break;
        case Work::kRowsLoop:
            MirrorRowsFullPeriod(record_.srcRows, record_.dstRows, height_, static_cast<size_t>(width_) * pixelBytes_, size);
            break;
        case Work::kColumnsLoop:
            for (int32_t r = 0; r < height_; ++r) MirrorColumnsLoop(record_.srcRows[r], record_.dstRows[r], width_, pixelBytes_, size);
            break;
    }
}

double Median(std::vector<double>* values) {
    if (values->empty()) return 0;
    const size_t middle = values->size() / 2;
    std::nth_element(values->begin(), values->begin() + middle, values->end());
    double median = (*values)[middle];
    if (values->size() % 2 == 0) median = (median + *std::max_element(values->begin(), values->begin() + middle)) / 2;
    return median;
}
