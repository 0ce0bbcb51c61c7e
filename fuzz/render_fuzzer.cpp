// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Render runs built from the fuzz bytes: any geometry a host could hand over, band sizes no
// dialog would store, every field mode. Each frame must equal the loop-form reference, leave
// the source and the guard bytes alone, and the run must give its one block back.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "effect/render_record.h"
#include "engine/test_heap.h"
#include "fuzz_check.h"
#include "reference/frame.h"
#include "reference/mirror_reference.h"
#include "reference/render_run.h"

namespace {

constexpr int32_t kMaxWidth = 4096;
constexpr int32_t kMaxRows = 2048;
constexpr size_t kMaxFrameBytes = size_t{1} << 16;  // keeps one input fast enough to fuzz

// 0..limit with small values as likely as large ones.
int32_t LogUniform(FuzzedDataProvider& data, int32_t limit) {
    const double u = data.ConsumeProbability<double>();
    const auto value = static_cast<int32_t>(std::exp2(u * std::log2(limit + 1.0))) - 1;
    return std::clamp(value, 0, limit);
}

// Mostly the sizes of 2..100 and just outside, sometimes any 32-bit value or an extreme one.
int32_t BandSize(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: return data.ConsumeIntegralInRange(-3, 130);
        case 1: return data.ConsumeIntegralInRange(-kMaxWidth, 2 * kMaxWidth);
        case 2: return data.PickValueInArray({INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX - 1, INT32_MAX});
        default: return data.ConsumeIntegral<int32_t>();
    }
}

int32_t FieldMode(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: return 0;
        case 1: return data.PickValueInArray({10, 11, 12, 13});
        default: return data.ConsumeIntegral<int32_t>();
    }
}

struct FrameOptions {
    ParamBlock block;
    int32_t fieldMode, fieldFlag;
};

FrameOptions ConsumeOptions(FuzzedDataProvider& data) {
    FrameOptions options;
    options.block.direction = data.ConsumeBool() ? 0 : data.ConsumeIntegral<int32_t>();
    options.block.mirrorSize = BandSize(data);
    options.fieldMode = FieldMode(data);
    options.fieldFlag = data.ConsumeBool() ? 0 : data.ConsumeIntegral<int32_t>();
    return options;
}

// Every byte of the rows, padding included. TestFrame's own generator costs more per input
// than the render under the fuzzer's comparison tracing.
void Scramble(TestFrame* frame, uint32_t seed) {
    uint32_t state = seed | 1;
    uint8_t* bits = frame->Bits();
    for (size_t i = 0; i < frame->stride * frame->rows; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bits[i] = static_cast<uint8_t>(state >> 24);
    }
}

bool Skipped(const FrameOptions& o) { return o.fieldFlag != 0 && (o.fieldMode == 11 || o.fieldMode == 12); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int32_t width = LogUniform(data, kMaxWidth);
    const int32_t pixelBytes = data.ConsumeIntegralInRange(0, 8);
    const bool topDown = data.ConsumeBool();
    const size_t stride = (static_cast<size_t>(width) * pixelBytes + 3) & ~size_t{3};
    const auto rowLimit = static_cast<int32_t>(std::min<size_t>(kMaxRows, kMaxFrameBytes / std::max<size_t>(stride, 1)));
    const int32_t rows = LogUniform(data, rowLimit);
    // The tables are usually made for this frame, sometimes for a shorter or taller one.
    const int32_t beginRows = data.ConsumeIntegralInRange(0, 3) == 0 ? LogUniform(data, kMaxRows) : rows;
    const int frames = data.ConsumeIntegralInRange(1, 3);

    TestFrame src(width, rows, pixelBytes, topDown), dst(width, rows, pixelBytes, topDown);
    Scramble(&src, data.ConsumeIntegral<uint32_t>());
    const TestFrame original = src;

    const long liveBefore = test_heap::LiveBlocks();
    ParamBlock block = {};
    RenderRecord record = RecordFor(src, &dst, &block);
    record.height = topDown ? -beginRows : beginRows;
    record.action = kRenderBegin;
    FUZZ_CHECK(MirrorRenderProc(&record) == kRenderDone, "begin for %d rows", beginRows);
    FUZZ_CHECK(record.instance != nullptr, "begin left no tables");
    FUZZ_CHECK(test_heap::LiveBlocks() == liveBefore + 1, "begin took %ld blocks", test_heap::LiveBlocks() - liveBefore);
    record.height = src.RecordHeight();

    for (int frame = 0; frame < frames; ++frame) {
        const FrameOptions options = ConsumeOptions(data);
        block = options.block;
        record.fieldMode = options.fieldMode;
        record.fieldFlag = options.fieldFlag;
        record.action = data.PickValueInArray({2, 0, 4, -1, INT32_MAX});
        Scramble(&dst, data.ConsumeIntegral<uint32_t>());
        TestFrame expected = dst;

        int expectedResult = kRenderDone;
        if (Skipped(options)) {
            // left as it was
        } else if (rows > beginRows) {
            expectedResult = kRenderPictureTooLarge;
        } else if (block.direction != 0 && pixelBytes == 0) {
            expectedResult = kRenderNothingDone;
        } else {
            reference::Mirror(src, &expected, block.direction, block.mirrorSize, options.fieldMode,
                              static_cast<int64_t>(width) * pixelBytes);
        }

        const int result = MirrorRenderProc(&record);
        FUZZ_CHECK(result == expectedResult, "frame %d: result %d, expected %d (%dx%d, %d bytes, size %d, direction %d, "
                   "mode %d, flag %d)", frame, result, expectedResult, width, rows, pixelBytes, block.mirrorSize,
                   block.direction, options.fieldMode, options.fieldFlag);
        FUZZ_CHECK(dst.memory == expected.memory, "frame %d differs from the reference (%dx%d%s, %d bytes, size %d, "
                   "direction %d, mode %d)", frame, width, rows, topDown ? " top-down" : "", pixelBytes,
                   block.mirrorSize, block.direction, options.fieldMode);
        FUZZ_CHECK(src.memory == original.memory, "frame %d wrote into the source", frame);
        FUZZ_CHECK(block.direction == options.block.direction && block.mirrorSize == options.block.mirrorSize,
                   "frame %d changed its option block", frame);
        if (expectedResult == kRenderDone && !Skipped(options) && rows > 0)
            FUZZ_CHECK(record.srcRows[0] == src.Row(0) && record.dstRows[rows - 1] == dst.Row(rows - 1),
                       "frame %d: row tables do not start at the top row", frame);
        FUZZ_CHECK(test_heap::LiveBlocks() == liveBefore + 1, "frame %d allocated", frame);
    }

    record.action = kRenderEnd;
    FUZZ_CHECK(MirrorRenderProc(&record) == kRenderDone, "end");
    FUZZ_CHECK(record.instance == nullptr, "end left the tables in the record");
    FUZZ_CHECK(test_heap::LiveBlocks() == liveBefore, "the run kept %ld blocks", test_heap::LiveBlocks() - liveBefore);
    FUZZ_CHECK(MirrorRenderProc(&record) == kRenderNothingDone, "second end");
    record.action = 2;
    FUZZ_CHECK(MirrorRenderProc(&record) == kRenderNothingDone, "frame after end");
    return 0;
}
