// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The stand-in host library's key sequences: lookup, duplication and release.
#include <gtest/gtest.h>

#include "module/interface/kmx32.h"

namespace {

struct Sequence {
    std::vector<ParamBlock> blocks;
    std::vector<Key> keys;
    KeySeq record = {};
    explicit Sequence(std::vector<uint32_t> times, ParamProc paramProc = nullptr) {
        for (size_t i = 0; i < times.size(); ++i) blocks.push_back({static_cast<int32_t>(i), 10 * static_cast<int32_t>(i)});
        for (size_t i = 0; i < times.size(); ++i) keys.push_back({times[i], &blocks[i]});
        record = {0xABCD, static_cast<int32_t>(times.empty() ? 0 : times.back()), static_cast<int32_t>(keys.size()),
                  keys.data(), paramProc};
    }
};

// One key: key 0. Otherwise the first key from 1 on whose time is not below the asked time,
// or the last one: a key before the found one always exists.
TEST(FindKey, TheKeyThatEndsTheInterval) {
    struct Case {
        std::vector<uint32_t> times;
        uint32_t time;
        int found;
    };
    const Case cases[] = {
        {{7}, 0, 0}, {{7}, 100, 0},
        {{0, 5, 10}, 0, 1}, {{0, 5, 10}, 5, 1}, {{0, 5, 10}, 6, 2}, {{0, 5, 10}, 10, 2}, {{0, 5, 10}, 11, 2},
        {{3, 3, 3}, 3, 1},
    };
    for (const Case& c : cases) {
        Sequence sequence(c.times);
        Key* found = nullptr;
        EXPECT_EQ(kmx32FindKey(&sequence.record, &found, 10, c.time), 1);
        EXPECT_EQ(found, &sequence.keys[c.found]) << "time " << c.time << " of " << c.times.size() << " keys";
    }
}

TEST(FindKey, NoKeysStoresNothing) {
    Sequence sequence({});
    Key marker = {};
    Key* found = &marker;
    EXPECT_EQ(kmx32FindKey(&sequence.record, &found, 10, 0), 0);
    EXPECT_EQ(found, &marker);
    sequence.record.count = -3;
    EXPECT_EQ(kmx32FindKey(&sequence.record, &found, 10, 0), 0);
}

// The copy owns its keys and blocks, whether they come through the module's callback or,
// for a sequence no module has handed back yet, straight from the global heap.
TEST(DupKeySeq, CopyOwnsItsBlocks) {
    for (ParamProc paramProc : {static_cast<ParamProc>(MirrorParamProc), static_cast<ParamProc>(nullptr)}) {
        Sequence source({0, 4, 9}, paramProc);
        KeySeq copy = {};
        ASSERT_EQ(kmx32DupKeySeq(&source.record, &copy, sizeof(ParamBlock)), 1);
        EXPECT_EQ(copy.hostWord, 0xABCDu);
        EXPECT_EQ(copy.endTime, 9);
        ASSERT_EQ(copy.count, 3);
        EXPECT_NE(copy.keys, source.keys.data());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(copy.keys[i].time, source.keys[i].time);
            EXPECT_NE(copy.keys[i].block, source.keys[i].block);
            EXPECT_EQ(copy.keys[i].block->mirrorSize, 10 * i);
            EXPECT_EQ(copy.keys[i].block->direction, i);
        }
        copy.keys[1].block->mirrorSize = 99;
        EXPECT_EQ(source.blocks[1].mirrorSize, 10);

        EXPECT_EQ(kmx32FreeKeySeq(&copy), 1);
        EXPECT_EQ(copy.keys, nullptr);
        EXPECT_EQ(copy.count, 0);
        EXPECT_EQ(copy.hostWord, 0xABCDu);  // the record itself stays
    }
}

TEST(DupKeySeq, FailsWhenTheKeysCannotBeHad) {
    Sequence source({0, 4});
    source.record.count = 0x7FFFFFFF;  // no such key array fits in memory
    KeySeq copy = {1, 2, 3, nullptr, nullptr};
    EXPECT_EQ(kmx32DupKeySeq(&source.record, &copy, sizeof(ParamBlock)), 0);
    EXPECT_EQ(copy.hostWord, 1u);
    EXPECT_EQ(copy.count, 3);
}

}  // namespace
