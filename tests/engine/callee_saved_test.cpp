// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every kernel path this CPU offers, called as the 64-bit Windows DLL calls it, must keep the
// registers the Windows x64 convention makes callee-saved (xmm6-xmm15 above all, which vector
// code uses freely), and still give the loop form's row. The DLL's own tests check the same at
// its entry points, but only for the path the CPU picks there.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "effect/column_kernels.h"
#include "effect/mirror_kernels.h"
#include "effect/row_copy.h"
#include "engine/callee_saved.h"

namespace {

enum class Layout { kChosen, kPeriodic, kRuns };

TEST(CalleeSaved, EveryColumnPathKeepsThem) {
    std::mt19937 random(5);
    for (size_t p = 0; p < kColumnPathCount; ++p) {
        const ColumnPath& path = kColumnPaths[p];
        if (!path.supported()) continue;
        for (Layout layout : {Layout::kChosen, Layout::kPeriodic, Layout::kRuns}) {
            if (path.chunkBytes == 0 && layout != Layout::kChosen) continue;
            for (int32_t width : {1, 16, 63, 64, 65, 321, 1921})
                for (int32_t pixelBytes : {3, 4})
                    for (int32_t size : {2, 10, 70}) {
                        ColumnPlan plan;
                        if (path.chunkBytes == 0 || layout == Layout::kChosen)
                            PrepareColumns(path, &plan, width, pixelBytes, size);
                        else if (layout == Layout::kPeriodic &&
                                 !PlanPeriodic(&plan, width, pixelBytes, size, path.chunkBytes, path.unitBytes))
                            continue;
                        else if (layout == Layout::kRuns &&
                                 !PlanRuns(&plan, width, pixelBytes, size, path.chunkBytes, path.unitBytes))
                            continue;
                        const ColumnKernel kernel = path.kernelFor(plan.mode);
                        const size_t bytes = static_cast<size_t>(width) * pixelBytes;
                        std::vector<uint8_t> src(bytes), dst(bytes), expected(bytes);
                        for (uint8_t& byte : src) byte = static_cast<uint8_t>(random());
                        MirrorColumnsLoop(src.data(), expected.data(), width, pixelBytes, size);
                        const std::string what = std::string(path.name) + " layout " +
                                                 std::to_string(static_cast<int>(layout)) + ", width " +
                                                 std::to_string(width) + ", pixelBytes " +
                                                 std::to_string(pixelBytes) + ", size " + std::to_string(size);
                        EXPECT_TRUE(KeepsCalleeSaved([&] { kernel(plan, src.data(), dst.data()); })) << what;
                        EXPECT_EQ(dst, expected) << what;
                    }
        }
    }
}

TEST(CalleeSaved, RowCopiesKeepThem) {
    std::vector<uint8_t> src(4099), dst(4099);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7);
    for (RowCopy copy : {CopyRow, StreamRow}) {
        std::fill(dst.begin(), dst.end(), 0);
        EXPECT_TRUE(KeepsCalleeSaved([&] {
            copy(dst.data(), src.data(), src.size());
            FinishRows(copy);
        }));
        EXPECT_EQ(dst, src);
    }
}

}  // namespace
