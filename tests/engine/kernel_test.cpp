// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The band kernels on their own: which source each destination row or pixel takes.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "effect/mirror_kernels.h"
#include "reference/mirror_reference.h"

namespace {

enum class Pass { kRowsFull, kRowsHalf, kColumns };

// Runs one kernel over `count` one-byte rows or pixels whose values are their indices, so
// the destination reads back as the list of sources.
std::vector<int> Sources(Pass pass, int32_t size, int count) {
    std::vector<uint8_t> src(count), dst(count, 0xEE);
    std::iota(src.begin(), src.end(), 0);
    if (pass == Pass::kColumns) {
        MirrorColumnsLoop(src.data(), dst.data(), count, 1, size);
    } else {
        std::vector<const uint8_t*> srcRows(count);
        std::vector<uint8_t*> dstRows(count);
        for (int i = 0; i < count; ++i) {
            srcRows[i] = &src[i];
            dstRows[i] = &dst[i];
        }
        if (pass == Pass::kRowsFull)
            MirrorRowsFullPeriod(srcRows.data(), dstRows.data(), count, 1, size);
        else
            MirrorRowsHalfPeriod(srcRows.data(), dstRows.data(), count, 1, size);
    }
    return std::vector<int>(dst.begin(), dst.end());
}

struct WorkedExample {
    Pass pass;
    int32_t size;
    std::vector<int> sources;
};

TEST(BandKernels, WorkedExamples) {
    const WorkedExample examples[] = {
        {Pass::kRowsFull, 4, {0, 0, 2, 4, 2, 4, 6, 8, 6, 8, 10, 12, 10, 12, 14, 15}},
        {Pass::kRowsFull, 5, {0, 0, 2, 4, 6, 3, 5, 7, 9, 11, 8, 10, 12, 14, 14, 13}},
        {Pass::kRowsFull, 10, {0, 1, 2, 1, 3, 5, 7, 9, 11, 13, 5, 7, 9, 11, 13, 15}},
        {Pass::kRowsHalf, 8, {0, 1, 1, 3, 2, 3, 5, 7, 6, 7, 9, 11, 10, 11, 13, 15}},
        {Pass::kRowsHalf, 10, {0, 1, 1, 3, 5, 3, 4, 6, 8, 10, 8, 9, 11, 13, 15, 13}},
        {Pass::kRowsHalf, 4, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {Pass::kRowsHalf, 5, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {Pass::kRowsHalf, 6, {0, 0, 2, 2, 3, 5, 5, 6, 8, 8, 9, 11}},
        {Pass::kRowsHalf, 7, {0, 0, 2, 2, 3, 5, 5, 6, 8, 8, 9, 11}},
        {Pass::kColumns, 4, {0, 0, 2, 4, 2, 4, 6, 8, 6, 8, 10, 11}},
        {Pass::kColumns, 5, {0, 0, 2, 4, 6, 3, 5, 7, 9, 11, 8, 10}},
    };
    for (const WorkedExample& example : examples) {
        SCOPED_TRACE(testing::Message() << "pass " << static_cast<int>(example.pass) << ", size " << example.size);
        EXPECT_EQ(Sources(example.pass, example.size, static_cast<int>(example.sources.size())), example.sources);
    }
}

// For s >= 1 the loop is the closed form i - floor(s/2) + (i mod s), own index when outside.
TEST(BandKernels, FullPeriodMatchesClosedForm) {
    for (int32_t size = 1; size <= 40; ++size) {
        const int count = 97;
        std::vector<int> expected(count);
        for (int i = 0; i < count; ++i) {
            const int source = i - size / 2 + i % size;
            expected[i] = (source < 0 || source >= count) ? i : source;
        }
        EXPECT_EQ(Sources(Pass::kRowsFull, size, count), expected) << "size " << size;
        EXPECT_EQ(Sources(Pass::kColumns, size, count), expected) << "size " << size;
    }
}

// The kernels agree with the reference for sizes no dialog would store: zero, negative and
// larger than the frame, which hosts may still pass.
TEST(BandKernels, UnusualSizesFollowTheLoop) {
    for (int32_t size : {0, 1, -1, -2, -7, 101, 1000, INT32_MIN, INT32_MAX}) {
        for (Pass pass : {Pass::kRowsFull, Pass::kRowsHalf, Pass::kColumns}) {
            const auto expected = reference::BandSources(50, size, pass == Pass::kRowsHalf);
            const std::vector<int> sources = Sources(pass, size, 50);
            EXPECT_EQ(std::vector<int64_t>(sources.begin(), sources.end()), expected)
                << "size " << size << " pass " << static_cast<int>(pass);
        }
    }
}

TEST(BandKernels, SizeLargerThanFrameKeepsEveryRow) {
    std::vector<int> identity(16);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(Sources(Pass::kRowsFull, 100, 16), identity);
    EXPECT_EQ(Sources(Pass::kColumns, 100, 16), identity);
}

}  // namespace
