// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// MLT's sliced updates (its `threads` property): one instance made for a slice's height, and
// one update per slice of the frame, all at once on several threads. Each slice must come out
// as the reference of that slice alone, and under TSan no two updates may touch the same
// memory.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

extern "C" {
#include <frei0r.h>
}

#include "engine/test_heap.h"
#include "frei0r/raw_frames.h"

namespace {

TEST(Frei0rSlices, ConcurrentUpdatesOfOneInstance) {
    constexpr int kSlices = 6, kFrames = 12;
    constexpr int32_t kWidth = 203, kSliceRows = 37;
    const long before = test_heap::LiveBlocks();
    f0r_instance_t instance = f0r_construct(kWidth, kSliceRows);
    ASSERT_NE(instance, nullptr);
    for (int frame = 0; frame < kFrames; ++frame) {
        const int32_t direction = frame % 2, size = 2 + 8 * frame;
        double value = direction;
        f0r_set_param_value(instance, &value, 0);
        value = size / 100.0;
        f0r_set_param_value(instance, &value, 1);

        const TestFrame src = RandomTopDownFrame(kWidth, kSliceRows * kSlices, 100 + frame);
        TestFrame dst = RandomTopDownFrame(kWidth, kSliceRows * kSlices, 200 + frame);
        const size_t sliceWords = static_cast<size_t>(kWidth) * kSliceRows;
        const auto* in = reinterpret_cast<const uint32_t*>(src.Bits());
        auto* out = reinterpret_cast<uint32_t*>(dst.Bits());
        std::atomic<int> waiting{kSlices};
        std::vector<std::thread> threads;
        for (int slice = 0; slice < kSlices; ++slice)
            threads.emplace_back([&, slice] {
                // All slices start together, so that their updates overlap.
                waiting.fetch_sub(1);
                while (waiting.load() > 0) std::this_thread::yield();
                f0r_update(instance, frame / 25.0, in + slice * sliceWords, out + slice * sliceWords);
            });
        for (std::thread& thread : threads) thread.join();

        for (int slice = 0; slice < kSlices; ++slice) {
            TestFrame part(kWidth, kSliceRows, 4, true);
            std::memcpy(part.Bits(), in + slice * sliceWords, sliceWords * 4);
            const std::string difference = FirstDifference(reinterpret_cast<const uint8_t*>(out + slice * sliceWords),
                                                           ReferenceBytes(part, direction, size), kWidth);
            EXPECT_EQ(difference, "") << "frame " << frame << ", slice " << slice;
        }
    }
    f0r_destruct(instance);
    EXPECT_EQ(test_heap::LiveBlocks(), before);
}

}  // namespace
