// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmAction codes 1 to 4 as a host drives them, with the stand-in host library's key lookup.
#include <gtest/gtest.h>

#include "cp950_texts.h"
#include "inspect/callback_capture.h"
#include "module/interface/kmx32.h"
#include "loaded_module.h"
#include "reference/frame.h"
#include "reference/mirror_reference.h"

namespace {

// A host's clip: a key sequence, a source frame and a destination, and the record for them.
struct Clip {
    std::vector<ParamBlock> blocks;
    std::vector<Key> keys;
    KeySeq sequence = {};
    TestFrame src, dst;
    BITMAPINFOHEADER header = {};
    ActionRecord record = {};

    Clip(std::vector<std::pair<uint32_t, ParamBlock>> keyFrames, int32_t width = 37, int32_t rows = 29)
        : src(width, rows), dst(width, rows) {
        for (const auto& keyFrame : keyFrames) blocks.push_back(keyFrame.second);
        for (size_t i = 0; i < keyFrames.size(); ++i) keys.push_back({keyFrames[i].first, &blocks[i]});
        sequence = {0, keyFrames.empty() ? 0 : static_cast<int32_t>(keyFrames.back().first),
                    static_cast<int32_t>(keys.size()), keys.data(), nullptr};
        src.FillRandom(width * 1000 + rows);
        dst.FillRandom(17);
        header = {sizeof header, width, rows, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        record.clipLength = sequence.endTime + 1;
        record.keySeq = &sequence;
        record.messageProc = RecordMessage;
        record.bitmapInfo = &header;
        record.srcBits = src.Bits();
        record.dstBits = dst.Bits();
        MessageCalls().clear();
    }

    int Act(int32_t action, uint32_t time = 0) {
        record.action = action;
        record.time = time;
        return LoadedMirror().kmAction(0, &record);
    }

    // What a frame with these options must leave in dst.
    std::vector<uint8_t> Expected(ParamBlock options) const {
        TestFrame expected = dst;
        reference::Mirror(src, &expected, options.direction, options.mirrorSize, record.fieldMode, 3 * src.width);
        return expected.memory;
    }

    // Renders the frame at `time` and checks it shows exactly `options`.
    testing::AssertionResult FrameShows(uint32_t time, ParamBlock options) {
        const std::vector<uint8_t> expected = Expected(options);
        if (const int result = Act(kActionFrame, time); result != 1)
            return testing::AssertionFailure() << "frame answered " << result;
        if (dst.memory != expected)
            return testing::AssertionFailure() << "frame at " << time << " does not show {" << options.direction
                                               << ", " << options.mirrorSize << "}";
        return testing::AssertionSuccess();
    }
};

TEST(RenderActions, ClipWithInterpolatedKeys) {
    Clip clip({{0, {0, 10}}, {9, {0, 70}}});
    ASSERT_EQ(clip.Act(kActionBegin), 1);
    ASSERT_NE(clip.record.instance, nullptr);
    const int32_t sizes[] = {10, 17, 23, 30, 37, 43, 50, 57, 63, 70};
    for (uint32_t time = 0; time <= 9; ++time) EXPECT_TRUE(clip.FrameShows(time, {0, sizes[time]}));
    EXPECT_EQ(clip.Act(kActionEnd), 1);
    EXPECT_EQ(clip.record.instance, nullptr);  // so that a late frame cannot reach freed tables
    EXPECT_EQ(clip.Act(kActionFrame, 3), 0);
    EXPECT_EQ(clip.Act(kActionEnd), 0);
    EXPECT_TRUE(MessageCalls().empty());
}

TEST(RenderActions, EndReadsNoGeometry) {
    Clip clip({{0, {0, 10}}});
    ASSERT_EQ(clip.Act(kActionBegin), 1);
    clip.record.bitmapInfo = nullptr;
    clip.record.srcBits = nullptr;
    clip.record.dstBits = nullptr;
    EXPECT_EQ(clip.Act(kActionEnd), 1);
}

// Which options a frame gets: the found key's as they are for clip lengths 0 and 1, the
// interpolation above 1 (unsigned, so "negative" lengths interpolate too).
TEST(RenderActions, OptionsOfAFrame) {
    struct Case {
        uint32_t clipLength, time;
        ParamBlock options;
    };
    const Case cases[] = {
        {1, 5, {1, 60}},           // strictly between keys: the found key unchanged
        {0, 5, {1, 60}},
        {10, 2, {0, 20}},          // at the earlier key's time: exactly its options
        {10, 6, {1, 60}},          // at the found key's time
        {10, 4, {0, 40}},
        {0xFFFFFFFFu, 4, {0, 40}},
    };
    for (const Case& c : cases) {
        Clip clip({{0, {0, 2}}, {2, {0, 20}}, {6, {1, 60}}});
        clip.record.clipLength = c.clipLength;
        ASSERT_EQ(clip.Act(kActionBegin), 1);
        EXPECT_TRUE(clip.FrameShows(c.time, c.options)) << "clip length " << c.clipLength;
        clip.Act(kActionEnd);
    }
}

// Keys that share a time cannot be interpolated between: the frame shows the found key.
TEST(RenderActions, KeysWithOneTimeShowTheFoundKey) {
    Clip clip({{5, {0, 10}}, {5, {1, 30}}});
    ASSERT_EQ(clip.Act(kActionBegin), 1);
    EXPECT_TRUE(clip.FrameShows(3, {1, 30}));
    clip.Act(kActionEnd);
}

// With one key the found key is key 0, and there is no key before it to interpolate from.
TEST(RenderActions, SingleKeyIsUsedAsItIs) {
    Clip clip({{4, {1, 12}}});
    clip.record.clipLength = 30;
    ASSERT_EQ(clip.Act(kActionBegin), 1);
    EXPECT_TRUE(clip.FrameShows(20, {1, 12}));
    clip.Act(kActionEnd);
}

// Width 101 at 24 bits: 303 bytes of picture in a stride of 304; the last byte stays.
TEST(RenderActions, GeometryFromTheBitmapHeader) {
    Clip clip({{0, {0, 6}}}, 101, 9);
    ASSERT_EQ(clip.src.stride, 304u);
    ASSERT_EQ(clip.Act(kActionBegin), 1);
    EXPECT_TRUE(clip.FrameShows(0, {0, 6}));
    clip.Act(kActionEnd);
}

TEST(RenderActions, SkippedFieldLeavesTheDestination) {
    Clip clip({{0, {0, 6}}});
    clip.record.fieldFlag = 1;
    clip.record.fieldMode = 12;
    ASSERT_EQ(clip.Act(kActionBegin), 1);
    const std::vector<uint8_t> untouched = clip.dst.memory;
    EXPECT_EQ(clip.Act(kActionFrame, 0), 1);
    EXPECT_EQ(clip.dst.memory, untouched);
    clip.Act(kActionEnd);
}

TEST(RenderActions, BeginWithoutMemoryShowsTheMessage) {
    Clip clip({{0, {0, 6}}});
    clip.header.biHeight = INT32_MAX;
    RowTables* const earlier = reinterpret_cast<RowTables*>(0x1234);
    clip.record.instance = earlier;
    EXPECT_EQ(clip.Act(kActionBegin), 0);
    EXPECT_EQ(clip.record.instance, earlier);
    ASSERT_EQ(MessageCalls().size(), 1u);
    EXPECT_EQ(MessageCalls()[0].one, 1);
    EXPECT_EQ(MessageCalls()[0].zero, 0);
    EXPECT_EQ(MessageCalls()[0].text, cp950::kOutOfMemory);
    EXPECT_EQ(MessageCalls()[0].zero2, 0);
}

TEST(RenderActions, FrameTallerThanBeginShowsPictureTooLarge) {
    Clip clip({{0, {0, 6}}});
    ASSERT_EQ(clip.Act(kActionBegin), 1);
    TestFrame tall(clip.src.width, clip.src.rows + 1);
    clip.header.biHeight = tall.rows;
    clip.record.dstBits = tall.Bits();
    const std::vector<uint8_t> untouched = tall.memory;
    EXPECT_EQ(clip.Act(kActionFrame, 0), 0);
    EXPECT_EQ(tall.memory, untouched);
    ASSERT_EQ(MessageCalls().size(), 1u);
    EXPECT_EQ(MessageCalls()[0].text, cp950::kPictureTooLarge);
    clip.header.biHeight = clip.src.rows;
    EXPECT_EQ(clip.Act(kActionEnd), 1);
}

// Calls a host should not make are answered with 0: no tables, no pixels, no message.
TEST(RenderActions, RefusedCalls) {
    {
        Clip clip({{0, {0, 6}}});
        EXPECT_EQ(clip.Act(kActionFrame, 0), 0);  // no begin
        EXPECT_EQ(clip.Act(kActionEnd), 0);
    }
    for (int32_t count : {0, -1}) {
        Clip clip({{0, {0, 6}}});
        clip.sequence.count = count;
        EXPECT_EQ(clip.Act(kActionBegin), 0);
        EXPECT_EQ(clip.record.instance, nullptr);
    }
    {
        Clip clip({{0, {0, 6}}});
        clip.sequence.keys = nullptr;
        EXPECT_EQ(clip.Act(kActionBegin), 0);
    }
    {
        Clip clip({{0, {0, 6}}});
        ASSERT_EQ(clip.Act(kActionBegin), 1);
        clip.sequence.count = 0;  // the keys went away between begin and frame
        const std::vector<uint8_t> untouched = clip.dst.memory;
        EXPECT_EQ(clip.Act(kActionFrame, 0), 0);
        EXPECT_EQ(clip.dst.memory, untouched);
        EXPECT_EQ(clip.Act(kActionEnd), 1);
    }
    for (int32_t action : {5, 6, 100, -1, INT32_MIN}) {
        Clip clip({{0, {0, 6}}});
        ASSERT_EQ(clip.Act(kActionBegin), 1);
        RowTables* const instance = clip.record.instance;
        const std::vector<uint8_t> untouched = clip.dst.memory;
        EXPECT_EQ(clip.Act(action, 0), 0) << action;
        EXPECT_EQ(clip.dst.memory, untouched) << action;
        EXPECT_EQ(clip.record.instance, instance) << action;
        EXPECT_EQ(clip.Act(kActionEnd), 1);
    }
    EXPECT_TRUE(MessageCalls().empty());
}

// Compare: the host library's answer on whether the options at two times are the same.
TEST(CompareAction, OptionsAtTwoTimes) {
    Clip clip({{0, {0, 10}}, {9, {0, 70}}, {12, {0, 70}}});
    struct Case {
        uint32_t otherTime, time;
        int equal;
    };
    const Case cases[] = {{0, 0, 1}, {0, 9, 0}, {9, 10, 1}, {10, 12, 1}, {3, 4, 0}, {4, 4, 1}};
    for (const Case& c : cases) {
        clip.record.otherTime = c.otherTime;
        EXPECT_EQ(clip.Act(kActionCompare, c.time), c.equal) << c.otherTime << " and " << c.time;
    }
    EXPECT_EQ(clip.record.instance, nullptr);
    EXPECT_TRUE(MessageCalls().empty());
}

// The stand-in library is symmetric in the two times and answers only 0 or 1, so the host
// answers itself here: the module must hand over the record's sequence, its own parameter
// callback, otherTime before time and the block size 8, and pass any answer back as it is.
TEST(CompareAction, HandsTheHostItsArgumentsInOrderAndPassesTheAnswerBack) {
    CallbackCapture capture(LoadedMirror().handle);
    ASSERT_TRUE(capture.HooksKeyBlocksEqual());
    Clip clip({{0, {0, 10}}, {9, {0, 70}}});
    struct Case {
        uint32_t otherTime, time;
        int answer;
    };
    const Case cases[] = {{3, 5, 7}, {5, 3, -1}, {0, 0xFFFFFFFFu, 0}, {9, 9, 1}, {2, 1, INT32_MIN}};
    for (const Case& c : cases) {
        capture.AnswerKeyBlocksEqual(c.answer);
        clip.record.otherTime = c.otherTime;
        const int calls = capture.Handed().keyBlocksEqualCalls;
        EXPECT_EQ(clip.Act(kActionCompare, c.time), c.answer) << c.otherTime << " and " << c.time;
        const auto& call = capture.Handed().lastKeyBlocksEqual;
        EXPECT_EQ(capture.Handed().keyBlocksEqualCalls, calls + 1);
        EXPECT_EQ(call.sequence, &clip.sequence);
        EXPECT_EQ(call.otherTime, c.otherTime);
        EXPECT_EQ(call.time, c.time);
        EXPECT_EQ(call.blockSize, 8);
        ASSERT_NE(call.paramProc, nullptr);
        // The module's own callback: it interpolates as MirrorParamProc does.
        ParamBlock at = {};
        ParamBlock* target = &at;
        EXPECT_EQ(call.paramProc(kParamInterpolate, 1, &target, &clip.keys[0], &clip.keys[1]), 1);
        EXPECT_EQ(at.mirrorSize, 17);
    }
    capture.PassKeyBlocksEqual();
    EXPECT_EQ(clip.record.instance, nullptr);
    EXPECT_TRUE(MessageCalls().empty());
}

// A row of width x pixelBytes bytes must fit the render record's 32-bit field: wider frames
// are refused as too large, at begin and at a frame alike, before anything is rendered.
TEST(RenderActions, RowTooWideForItsCountShowsPictureTooLarge) {
    struct Case {
        int32_t width;
        uint16_t bitCount;
    };
    const Case cases[] = {{INT32_MAX / 3 + 1, 24}, {INT32_MAX, 32}, {INT32_MIN / 4 - 1, 32}, {INT32_MAX / 2 + 1, 16}};
    for (const Case& c : cases) {
        Clip clip({{0, {0, 6}}});
        const BITMAPINFOHEADER fitting = clip.header;
        clip.header.biWidth = c.width;
        clip.header.biBitCount = c.bitCount;
        RowTables* const earlier = reinterpret_cast<RowTables*>(0x1234);
        clip.record.instance = earlier;
        EXPECT_EQ(clip.Act(kActionBegin), 0) << c.width;
        EXPECT_EQ(clip.record.instance, earlier);
        ASSERT_EQ(MessageCalls().size(), 1u) << c.width;
        EXPECT_EQ(MessageCalls()[0].text, cp950::kPictureTooLarge);
        MessageCalls().clear();

        clip.record.instance = nullptr;
        clip.header = fitting;
        ASSERT_EQ(clip.Act(kActionBegin), 1);
        clip.header.biWidth = c.width;
        clip.header.biBitCount = c.bitCount;
        const std::vector<uint8_t> untouched = clip.dst.memory;
        EXPECT_EQ(clip.Act(kActionFrame, 0), 0) << c.width;
        EXPECT_EQ(clip.dst.memory, untouched);
        ASSERT_EQ(MessageCalls().size(), 1u) << c.width;
        EXPECT_EQ(MessageCalls()[0].text, cp950::kPictureTooLarge);
        EXPECT_EQ(clip.Act(kActionEnd), 1);
    }
}

}  // namespace
