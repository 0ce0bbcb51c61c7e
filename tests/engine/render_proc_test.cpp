// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// MirrorRenderProc: the begin/frame/end run, the skip rule, whole frames against the
// reference, and the answers to frames the host should not have sent.
#include <gtest/gtest.h>

#include <random>

#include "effect/render_record.h"
#include "effect/row_copy.h"
#include "engine/test_heap.h"
#include "reference/mirror_reference.h"
#include "reference/render_run.h"

namespace {

// What a correct render leaves in the whole of dst's memory, guards and padding included.
TestFrame Expected(const TestFrame& src, const TestFrame& dst, ParamBlock block, int32_t fieldMode) {
    TestFrame expected = dst;
    reference::Mirror(src, &expected, block.direction, block.mirrorSize, fieldMode,
                      static_cast<int64_t>(src.width) * src.pixelBytes);
    return expected;
}

TEST(RenderRun, BeginFramesEnd) {
    const long before = test_heap::LiveBlocks();
    TestFrame src(7, 5), dst(7, 5);
    src.FillRandom(1);
    ParamBlock block = {0, 2};
    RenderRecord record = RecordFor(src, &dst, &block);

    record.action = kRenderBegin;
    ASSERT_EQ(MirrorRenderProc(&record), kRenderDone);
    ASSERT_NE(record.instance, nullptr);
    EXPECT_EQ(test_heap::LiveBlocks(), before + 1);

    record.action = 2;
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(MirrorRenderProc(&record), kRenderDone);
    EXPECT_EQ(record.srcRows[0], src.Row(0));
    EXPECT_EQ(record.dstRows[4], dst.Row(4));
    EXPECT_EQ(test_heap::LiveBlocks(), before + 1);  // frames allocate nothing

    record.action = kRenderEnd;
    EXPECT_EQ(MirrorRenderProc(&record), kRenderDone);
    EXPECT_EQ(record.instance, nullptr);
    EXPECT_EQ(test_heap::LiveBlocks(), before);
    EXPECT_EQ(MirrorRenderProc(&record), kRenderNothingDone);

    const std::vector<uint8_t> untouched = dst.memory;
    record.action = 2;
    EXPECT_EQ(MirrorRenderProc(&record), kRenderNothingDone);
    EXPECT_EQ(dst.memory, untouched);
}

TEST(RenderRun, ZeroHeight) {
    TestFrame src(4, 0), dst(4, 0);
    const FrameResult result = RenderOnce(src, &dst, {0, 10});
    EXPECT_EQ(result.begin, kRenderDone);
    EXPECT_EQ(result.frame, kRenderDone);
    EXPECT_EQ(result.end, kRenderDone);
}

TEST(RenderRun, BeginWithoutMemory) {
    TestFrame src(4, 3), dst(4, 3);
    ParamBlock block = {0, 2};
    RenderRecord record = RecordFor(src, &dst, &block);
    record.instance = reinterpret_cast<RowTables*>(&record);  // whatever it held before
    record.action = kRenderBegin;
    test_heap::ScopedFailure noMemory(1);
    EXPECT_EQ(MirrorRenderProc(&record), kRenderOutOfMemory);
    EXPECT_EQ(record.instance, nullptr);
}

// Tables for INT32_MAX rows do not fit a 32-bit address space, nor a size_t of 32 bits;
// natively the heap refuses the size. Either way the answer is 2, never a short block.
TEST(RenderRun, HeightThatCannotBeAllocated) {
    TestFrame src(1, 1), dst(1, 1);
    ParamBlock block = {0, 2};
    RenderRecord record = RecordFor(src, &dst, &block);
    record.height = INT32_MAX;
    record.action = kRenderBegin;
    test_heap::ScopedFailure hugeBlocks(size_t{1} << 31);
    EXPECT_EQ(MirrorRenderProc(&record), kRenderOutOfMemory);
    EXPECT_EQ(record.instance, nullptr);
    record.height = INT32_MIN;
    EXPECT_EQ(MirrorRenderProc(&record), kRenderOutOfMemory);
}

TEST(RenderRun, FrameTallerThanItsTablesIsRefused) {
    TestFrame small(6, 4), src(6, 9), dst(6, 9);
    ParamBlock block = {0, 4};
    RenderRecord record = RecordFor(small, &dst, &block);
    record.action = kRenderBegin;
    ASSERT_EQ(MirrorRenderProc(&record), kRenderDone);

    record = [&] { RenderRecord r = RecordFor(src, &dst, &block); r.instance = record.instance; return r; }();
    record.action = 2;
    const std::vector<uint8_t> untouched = dst.memory;
    EXPECT_EQ(MirrorRenderProc(&record), kRenderPictureTooLarge);
    EXPECT_EQ(dst.memory, untouched);

    record.height = 4;  // as tall as begin's: rendered
    EXPECT_EQ(MirrorRenderProc(&record), kRenderDone);
    record.action = kRenderEnd;
    EXPECT_EQ(MirrorRenderProc(&record), kRenderDone);
}

TEST(SkipRule, FieldsElevenAndTwelveWithTheFlag) {
    struct Case {
        int32_t fieldFlag, fieldMode;
        bool skipped;
    };
    const Case cases[] = {{1, 11, true}, {1, 12, true}, {-1, 12, true}, {0, 11, false},
                          {1, 10, false}, {1, 13, false}, {1, 0, false}};
    for (const Case& c : cases) {
        for (int32_t direction : {0, 1}) {
            TestFrame src(9, 12), dst(9, 12);
            src.FillRandom(7);
            dst.FillRandom(8);
            const ParamBlock block = {direction, 6};
            const TestFrame expected = c.skipped ? dst : Expected(src, dst, block, c.fieldMode);
            const FrameResult result = RenderOnce(src, &dst, block, c.fieldMode, c.fieldFlag);
            EXPECT_EQ(result.frame, kRenderDone);
            EXPECT_EQ(dst.memory, expected.memory)
                << "flag " << c.fieldFlag << " mode " << c.fieldMode << " direction " << direction;
        }
    }
}

// Random geometry, pixel sizes, directions, field modes and band sizes, including sizes no
// dialog would store; the destination starts out random so that untouched padding shows.
TEST(WholeFrames, MatchTheReference) {
    std::mt19937 random(2026);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int run = 0; run < 600; ++run) {
        const int32_t width = pick(1, 130), rows = pick(1, 70), pixelBytes = pick(1, 4);
        const bool topDown = pick(0, 3) == 0;
        const int32_t direction = pick(0, 2) == 0 ? 0 : pick(-2, 3) | 1;
        const int32_t size = pick(0, 9) == 0 ? pick(-20, 0) : pick(1, 160);
        const int32_t fieldMode = pick(0, 2) == 0 ? 0 : pick(1, 13);
        TestFrame src(width, rows, pixelBytes, topDown), dst(width, rows, pixelBytes, topDown);
        src.FillRandom(run);
        dst.FillRandom(~run);
        const TestFrame original = src;
        const TestFrame expected = Expected(src, dst, {direction, size}, fieldMode);

        const FrameResult result = RenderOnce(src, &dst, {direction, size}, fieldMode);
        ASSERT_EQ(result.frame, kRenderDone);
        ASSERT_EQ(dst.memory, expected.memory)
            << width << "x" << rows << " pixelBytes " << pixelBytes << (topDown ? " top-down" : "")
            << " direction " << direction << " size " << size << " fieldMode " << fieldMode;
        ASSERT_EQ(src.memory, original.memory);
    }
}

// A 24-bit frame larger than the caches, whose rows the row pass streams, with an odd width
// so that the streamed rows start at every alignment; the column pass on it too.
TEST(WholeFrames, FramesLargerThanTheCaches) {
    TestFrame src(2443, 2400), dst(2443, 2400);
    ASSERT_GE(static_cast<uint64_t>(src.width) * 3 * src.rows, kStreamedFrameBytes);
    src.FillRandom(11);
    dst.FillRandom(12);
    for (const ParamBlock block : {ParamBlock{0, 70}, ParamBlock{1, 10}, ParamBlock{1, 70}})
        for (int32_t fieldMode : {0, 1}) {
            const TestFrame expected = Expected(src, dst, block, fieldMode);
            TestFrame out = dst;
            ASSERT_EQ(RenderOnce(src, &out, block, fieldMode).frame, kRenderDone);
            EXPECT_TRUE(out.memory == expected.memory)
                << "direction " << block.direction << " size " << block.mirrorSize << " fieldMode " << fieldMode;
        }
}

// A 24-bit frame of width 5 has rows of 15 bytes in a stride of 16: the 16th stays.
TEST(WholeFrames, PaddingStaysUntouched) {
    for (int32_t direction : {0, 1}) {
        TestFrame src(5, 6), dst(5, 6);
        ASSERT_EQ(src.stride, 16u);
        src.FillRandom(3);
        std::fill(dst.Bits(), dst.Bits() + dst.stride * dst.rows, 0x77);
        RenderOnce(src, &dst, {direction, 2});
        for (int r = 0; r < 6; ++r) EXPECT_EQ(dst.Row(r)[15], 0x77) << "row " << r;
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(WholeFrames, DegenerateFramesComeOutAsTheSource) {
    TestFrame oneRow(40, 1), oneRowOut(40, 1);
    oneRow.FillRandom(5);
    RenderOnce(oneRow, &oneRowOut, {0, 10});
    EXPECT_EQ(0, std::memcmp(oneRow.Bits(), oneRowOut.Bits(), 120));

    TestFrame oneColumn(1, 30), oneColumnOut(1, 30);
    oneColumn.FillRandom(6);
    RenderOnce(oneColumn, &oneColumnOut, {1, 10});
    for (int r = 0; r < 30; ++r) EXPECT_EQ(0, std::memcmp(oneColumn.Row(r), oneColumnOut.Row(r), 3));
}

// A top-down frame (negative height) shows the same picture as its bottom-up twin.
TEST(Decisions, TopDownFramesMatchBottomUp) {
    for (int32_t direction : {0, 1}) {
        TestFrame bottomUp(23, 17), topDown(23, 17, 3, true);
        bottomUp.FillRandom(11);
        for (int r = 0; r < 17; ++r) std::memcpy(topDown.Row(r), bottomUp.Row(r), bottomUp.stride);
        TestFrame outBottomUp(23, 17), outTopDown(23, 17, 3, true);
        RenderOnce(bottomUp, &outBottomUp, {direction, 6});
        RenderOnce(topDown, &outTopDown, {direction, 6});
        for (int r = 0; r < 17; ++r)
            EXPECT_EQ(0, std::memcmp(outBottomUp.Row(r), outTopDown.Row(r), 69)) << "row " << r;
    }
}

// Columns move whole pixels of the frame's size: a 32-bit frame keeps its alpha with its colour.
TEST(Decisions, ColumnsMoveWholePixels) {
    TestFrame src(12, 1, 4), dst(12, 1, 4);
    for (int x = 0; x < 12; ++x)
        for (int b = 0; b < 4; ++b) src.Row(0)[4 * x + b] = static_cast<uint8_t>(16 * x + b);
    RenderOnce(src, &dst, {1, 4});
    const int expected[] = {0, 0, 2, 4, 2, 4, 6, 8, 6, 8, 10, 11};
    for (int x = 0; x < 12; ++x)
        for (int b = 0; b < 4; ++b) EXPECT_EQ(dst.Row(0)[4 * x + b], 16 * expected[x] + b) << x;
}

TEST(Decisions, ColumnsOfZeroBytePixelsAreNotRendered) {
    TestFrame src(8, 3, 0), dst(8, 3, 0);
    const std::vector<uint8_t> untouched = dst.memory;
    EXPECT_EQ(RenderOnce(src, &dst, {1, 4}).frame, kRenderNothingDone);
    EXPECT_EQ(dst.memory, untouched);
}

TEST(Decisions, DirectionsOtherThanOneAreVerticalToo) {
    TestFrame src(20, 4), reference(20, 4);
    src.FillRandom(9);
    RenderOnce(src, &reference, {1, 6});
    for (int32_t direction : {2, -1, INT32_MIN}) {
        TestFrame dst(20, 4);
        RenderOnce(src, &dst, {direction, 6});
        EXPECT_EQ(dst.memory, reference.memory) << direction;
    }
}

}  // namespace
