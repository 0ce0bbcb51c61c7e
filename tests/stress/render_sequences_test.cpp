// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Random sequences of render-procedure calls, reached as the host library reaches it.
#include <gtest/gtest.h>

#include <cstring>

#include "hosted_module.h"
#include "random_calls.h"

namespace {

// The render procedure called directly, as hosts do for previews: begin, frames and end in
// any order on three records, frames taller than their tables, begins that fail for memory.
TEST(RandomSequences, RenderProcCalls) {
    HostedModule hosted;
    std::string error;
    ASSERT_TRUE(hosted.Load(&error)) << error;
    BlockWatch& blocks = *hosted.blocks;
    const long liveBefore = blocks.Live();
    Random random(13);
    struct Host {
        // Owns the pixels that srcBits and dstBits point to, so newFrame replaces the pointers
        // together with it.
        std::unique_ptr<FramePair> frame;
        ParamBlock block = {};
        RenderRecord record = {};
        // Rows of the frame at the last good begin. It has meaning only while record.instance is
        // set.
        int32_t tableRows = 0;
    } hosts[3];
    const auto newFrame = [&](Host& host) {
        host.frame = std::make_unique<FramePair>(random.Pick(0, 40), random.Pick(0, 30), random.From({0, 1, 3, 4}),
                                                 random.OneIn(4), random.Word());
        host.record.srcBits = host.frame->src.Bits();
        host.record.dstBits = host.frame->dst.Bits();
        host.record.width = host.frame->src.width;
        host.record.pixelBytes = host.frame->src.pixelBytes;
        // Rows are packed without padding, and the result is 0 when either factor is 0.
        host.record.rowBytes = host.record.width * host.record.pixelBytes;
        host.record.height = host.frame->src.RecordHeight();
        host.record.block = &host.block;
    };
    for (Host& host : hosts) newFrame(host);
    long live = 0;
    std::vector<RowTables*> lost;

    for (int step = 0; step < kSteps; ++step) {
        Host& host = hosts[random.Pick(0, 2)];
        if (random.OneIn(6)) newFrame(host);
        RenderRecord& record = host.record;
        record.action = random.From({1, 1, 2, 2, 2, 2, 3, 3, 0, -7});
        host.block = {random.From({0, 0, 1, 2}), random.Size()};
        record.fieldMode = random.OneIn(3) ? random.From({1, 11, 12}) : 0;
        record.fieldFlag = random.OneIn(3) ? 1 : 0;
        // Failures are armed for begins only, since the model has no answer for a frame that runs
        // out of memory.
        const bool failAllocation = record.action == kRenderBegin && random.OneIn(8);
        if (failAllocation) blocks.FailNextAllocations(1);
        const RowTables* instanceBefore = record.instance;
        const std::vector<uint8_t> srcBefore = host.frame->src.memory;
        // Stays as it is unless the last branch below is reached, so every refused or skipped call
        // must leave the destination untouched.
        std::vector<uint8_t> expectedDst = host.frame->dst.memory;
        const TestFrame& src = host.frame->src;
        int expected = 0;
        if (record.action == kRenderBegin) {
            expected = failAllocation ? 2 : 1;
        } else if (record.action == kRenderEnd) {
            expected = record.instance ? 1 : 0;
        } else if (!record.instance) {
            expected = 0;
        } else if (record.fieldFlag != 0 && (record.fieldMode == 11 || record.fieldMode == 12)) {
            expected = 1;
        } else if (src.rows > host.tableRows) {
            expected = 3;
        } else if (host.block.direction != 0 && src.pixelBytes == 0) {
            expected = 0;
        } else {
            expected = 1;
            // Worked out before the call, while the destination still has its old contents.
            expectedDst = ExpectedPicture(*host.frame, host.block, record.fieldMode).memory;
        }

        const int result = hosted.renderProc(&record);
        // Disarms the failure, so it cannot reach an allocation in a later step.
        blocks.FailNextAllocations(0);
        SCOPED_TRACE(testing::Message() << "step " << step << ", action " << record.action);
        ASSERT_EQ(result, expected);
        ASSERT_EQ(host.frame->src.memory, srcBefore);
        ASSERT_EQ(host.frame->dst.memory, expectedDst);
        if (record.action == kRenderBegin) {
            // Both outcomes of a begin overwrite the pointer, so the old tables would be out of
            // reach without this list. The cast drops the const that the test put on its own copy.
            if (instanceBefore) lost.push_back(const_cast<RowTables*>(instanceBefore));
            if (result == 1) {
                ASSERT_NE(record.instance, nullptr);
                // Updated on success only. After a failed begin the instance is null, and frames
                // answer 0 before the old row count matters.
                host.tableRows = src.rows;
                ++live;
            } else {
                ASSERT_EQ(record.instance, nullptr);
            }
        } else if (record.action == kRenderEnd) {
            // Holds whether or not there were tables, so a repeated end answers 0 and changes no
            // count.
            ASSERT_EQ(record.instance, nullptr);
            if (result == 1) --live;
        } else {
            ASSERT_EQ(record.instance, instanceBefore);
        }
        // Lost tables are still counted as live here, because nothing has released them yet.
        ASSERT_EQ(blocks.Live(), liveBefore + live);
        if (step % kValidateEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectHeapsValid(step));
        }
    }
    for (Host& host : hosts) {
        host.record.action = kRenderEnd;
        hosted.renderProc(&host.record);
    }
    // Each lost address is ended once through a blank record and must answer 1, which brings the
    // live count back to its start.
    for (RowTables* tables : lost) {
        RenderRecord record = {};
        record.action = kRenderEnd;
        record.instance = tables;
        ASSERT_EQ(hosted.renderProc(&record), 1);
    }
    EXPECT_EQ(blocks.Live(), liveBefore);
    EXPECT_EQ(blocks.ForeignFrees(), 0);
    std::printf("stress: %d render-procedure calls; blocks taken %ld, released %ld, of which %zu lost by second begins\n",
                kSteps, blocks.Taken(), blocks.Released(), lost.size());
}

}  // namespace
