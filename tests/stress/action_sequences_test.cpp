// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Random sequences of kmAction calls on three host records, in legal and illegal orders: a
// model of each record says what every call must answer, show and leave; every block the
// module takes must be accounted for, and the heaps stay valid throughout.
#include <gtest/gtest.h>

#include <cstring>

#include "hosted_module.h"
#include "random_calls.h"
#include "module/interface/kmx32.h"

namespace {

// One host record and everything it points at, with what the module must have left in it.
struct HostRecord {
    std::unique_ptr<FramePair> frame;
    HostKeys keys;
    ActionRecord record = {};
    int32_t tableRows = 0;  // rows the current tables were made for

    void NewFrame(Random& random) {
        frame = std::make_unique<FramePair>(random.Pick(0, 40), random.Pick(0, 30), random.From({0, 1, 3, 3, 4}),
                                            random.OneIn(4), random.Word());
        record.bitmapInfo = &frame->header;
        record.srcBits = frame->src.Bits();
        record.dstBits = frame->dst.Bits();
    }

    void NewKeys(Random& random) {
        const int count = random.From({0, 1, 2, 3, 5});
        std::vector<uint32_t> times;
        std::vector<ParamBlock> blocks;
        uint32_t time = random.Pick(0, 3);
        for (int i = 0; i < count; ++i) {
            times.push_back(time);
            blocks.push_back({random.From({0, 0, 1, 2, -1}), random.Size()});
            time += random.Pick(0, 6);  // two keys may share one time
        }
        keys.Set(times, blocks);
        record.keySeq = random.OneIn(10) ? nullptr : &keys.sequence;
    }
};

TEST(RandomSequences, ActionCalls) {
    HostedModule hosted;
    std::string error;
    ASSERT_TRUE(hosted.Load(&error)) << error;
    BlockWatch& blocks = *hosted.blocks;
    const std::string outOfMemory = hosted.String(2), tooLarge = hosted.String(3);
    Random random(11);
    HostRecord hosts[3];
    for (HostRecord& host : hosts) {
        host.NewFrame(random);
        host.NewKeys(random);
        host.record.messageProc = shown::MessageProc;
    }
    long live = 0;                          // the model's count of the module's blocks
    std::vector<RowTables*> lostTables;     // a second begin loses the first tables
    int counts[8] = {};

    for (int step = 0; step < kSteps; ++step) {
        HostRecord& host = hosts[random.Pick(0, 2)];
        if (random.OneIn(8)) host.NewFrame(random);
        if (random.OneIn(8)) host.NewKeys(random);
        ActionRecord& record = host.record;
        record.action = random.From({1, 1, 2, 2, 2, 2, 3, 3, 4, 5, -1, 99, INT_MIN});
        record.clipLength = random.From({0u, 1u, 2u, 10u, 0xFFFFFFFFu});
        record.time = random.Pick(0, 30);
        record.otherTime = random.Pick(0, 30);
        record.fieldMode = random.OneIn(3) ? random.From({1, 10, 11, 12, 13}) : 0;
        record.fieldFlag = random.OneIn(3) ? random.From({1, -1}) : 0;
        const bool failAllocation = record.action == kActionBegin && random.OneIn(10);
        if (failAllocation) blocks.FailNextAllocations(1);

        const bool hasKeys = record.keySeq && record.keySeq->count > 0;
        const ActionRecord before = record;
        const std::vector<uint8_t> dstBefore = host.frame->dst.memory, srcBefore = host.frame->src.memory;
        int expected = 0;
        std::vector<std::string> expectedTexts;
        std::vector<uint8_t> expectedDst = dstBefore;
        ActionRecord expectedRecord = before;

        switch (record.action) {
            case kActionBegin:
                if (!hasKeys) break;
                if (failAllocation) {
                    expectedTexts.push_back(outOfMemory);
                    break;
                }
                expected = 1;
                break;
            case kActionFrame: {
                ParamBlock options;
                if (!record.instance || !hasKeys) break;
                ExpectedOptions(record.keySeq, record.clipLength, record.time, hosted.paramProc, &options);
                const TestFrame& src = host.frame->src;
                if (record.fieldFlag != 0 && (record.fieldMode == 11 || record.fieldMode == 12)) {
                    expected = 1;
                } else if (src.rows > host.tableRows) {
                    expectedTexts.push_back(tooLarge);
                } else if (options.direction != 0 && src.pixelBytes == 0) {
                    expected = 0;
                } else {
                    expected = 1;
                    expectedDst = ExpectedPicture(*host.frame, options, record.fieldMode).memory;
                }
                break;
            }
            case kActionEnd:
                if (!record.instance) break;
                expected = 1;
                expectedRecord.instance = nullptr;
                break;
            case kActionCompare:
                expected = KeyBlocksEqual(record.keySeq, hosted.paramProc, record.otherTime, record.time, 8);
                break;
            default:
                break;  // unknown codes: nothing rendered or written
        }

        const int result = hosted.module.kmAction(0, &record);
        blocks.FailNextAllocations(0);  // a begin without keys takes nothing
        ++counts[record.action >= 0 && record.action <= 4 ? record.action : 5];
        SCOPED_TRACE(testing::Message() << "step " << step << ", action " << before.action);
        ASSERT_EQ(result, expected);
        ASSERT_EQ(shown::Take(), expectedTexts);
        ASSERT_EQ(host.frame->src.memory, srcBefore);
        ASSERT_EQ(host.frame->dst.memory, expectedDst);
        if (record.action == kActionBegin && result == 1) {
            ASSERT_NE(record.instance, nullptr);
            if (before.instance) lostTables.push_back(before.instance);
            expectedRecord.instance = record.instance;
            host.tableRows = host.frame->src.rows;
            ++live;
        }
        if (record.action == kActionEnd && result == 1) --live;
        ASSERT_EQ(std::memcmp(&record, &expectedRecord, sizeof record), 0) << "the record changed";
        ASSERT_EQ(blocks.Live(), live);
        if (step % kValidateEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectHeapsValid(step));
        }
    }

    // The host ends its runs; the tables that second begins lost are ended through a record
    // that names them, which is how a host that kept their address would release them.
    for (HostRecord& host : hosts) {
        host.record.action = kActionEnd;
        if (host.record.instance) {
            ASSERT_EQ(hosted.module.kmAction(0, &host.record), 1);
        }
    }
    for (RowTables* tables : lostTables) {
        ActionRecord record = {};
        record.action = kActionEnd;
        record.instance = tables;
        ASSERT_EQ(hosted.module.kmAction(0, &record), 1);
    }
    EXPECT_EQ(blocks.Live(), 0);
    EXPECT_EQ(blocks.ForeignFrees(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectHeapsValid(kSteps));
    std::printf("stress: %d kmAction calls (begin %d, frame %d, end %d, compare %d, unknown %d); blocks taken %ld, "
                "released %ld, of which %zu lost by second begins\n",
                kSteps, counts[1], counts[2], counts[3], counts[4], counts[5], blocks.Taken(), blocks.Released(),
                lostTables.size());
}

}  // namespace
