// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The row copies: the streamed one must be memcpy byte for byte, whatever the alignment of
// either end and the length, and must not touch a byte beside the row.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "effect/row_copy.h"

namespace {

TEST(RowCopy, StreamedRowsAreMemcpy) {
    constexpr size_t kGuard = 64, kLongest = 700;
    std::mt19937 random(5);
    std::vector<uint8_t> src(kLongest + 2 * kGuard);
    for (uint8_t& byte : src) byte = static_cast<uint8_t>(random());
    for (size_t dstShift = 0; dstShift < 16; ++dstShift)
        for (size_t srcShift : {0, 1, 3, 4, 15})
            for (size_t bytes = 0; bytes <= kLongest; ++bytes) {
                std::vector<uint8_t> expected(kLongest + 2 * kGuard, 0x5A), dst = expected;
                std::memcpy(expected.data() + kGuard + dstShift, src.data() + srcShift, bytes);
                StreamRow(dst.data() + kGuard + dstShift, src.data() + srcShift, bytes);
                FinishRows(StreamRow);
                ASSERT_EQ(dst, expected) << bytes << " bytes, dst shifted " << dstShift << ", src " << srcShift;
            }
}

TEST(RowCopy, OnlyFramesLargerThanTheCachesAreStreamed) {
    EXPECT_EQ(SelectRowCopy(0), &CopyRow);
    EXPECT_EQ(SelectRowCopy(1920 * 1080 * 3), &CopyRow);
    EXPECT_EQ(SelectRowCopy(kStreamedFrameBytes - 1), &CopyRow);
    EXPECT_EQ(SelectRowCopy(kStreamedFrameBytes), &StreamRow);
    EXPECT_EQ(SelectRowCopy(uint64_t{3840} * 2160 * 3), &StreamRow);
}

}  // namespace
