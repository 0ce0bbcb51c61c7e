// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A thousand render runs through kmAction, as a host renders clips: each begin takes one
// global block, frames take nothing at all, and end gives the same block back. The heaps are
// validated while the tables live, when Wine can still see a damaged block tail.
#include <gtest/gtest.h>

#include <random>

#include "hosted_module.h"
#include "inspect/heap_check.h"

namespace {

// Repeats complete runs of begin, one to five frames and end, each on a fresh frame and fresh
// keys. Every frame is compared with a picture worked out beforehand from the same keys. Block
// counters are read around each stage, so a leak is pinned to its run, and the totals must come to
// one block taken and one released per run.
constexpr int kRuns = 1000;

TEST(RenderRuns, EveryBlockTakenIsReleased) {
    HostedModule hosted;
    std::string error;
    ASSERT_TRUE(hosted.Load(&error)) << error;
    BlockWatch& blocks = *hosted.blocks;
    const long takenBefore = blocks.Taken(), releasedBefore = blocks.Released();
    std::mt19937 random(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };

    long frames = 0;
    for (int run = 0; run < kRuns; ++run) {
        FramePair frame(pick(1, 90), pick(1, 60), pick(0, 3) == 0 ? 4 : 3, pick(0, 4) == 0, run);
        HostKeys keys;
        const uint32_t last = pick(1, 30);
        // last / 2 rounds down, so with last at 1 the times are 0, 0 and 1 and two keys share a
        // time.
        keys.Set({0, last / 2, last}, {{pick(0, 1), pick(2, 100)}, {pick(0, 1), pick(-5, 120)}, {pick(0, 2), pick(2, 100)}});
        ActionRecord record = RecordFor(&frame, &keys);
        // One more than the last key, so every time drawn below lies inside the clip.
        record.clipLength = last + 1;
        record.fieldMode = pick(0, 2) == 0 ? pick(1, 13) : 0;
        const TestFrame original = frame.src;

        record.action = kActionBegin;
        ASSERT_EQ(hosted.module.kmAction(0, &record), 1) << "run " << run;
        ASSERT_EQ(blocks.Live(), 1) << "begin of run " << run;
        // Counts calls rather than live blocks, so a block taken and released within one frame
        // would show too.
        const long callsAtBegin = blocks.AllocationCalls();

        for (int f = pick(1, 5); f > 0; --f, ++frames) {
            record.action = kActionFrame;
            record.time = pick(0, last);
            // Must come before ExpectedPicture, which reads the frame. New bytes keep the previous
            // frame's result from passing as this one's. As f stays below 7, no seed repeats: run
            // 2 with f at 3 gives 17.
            frame.dst.FillRandom(run * 7 + f);
            ParamBlock options;
            ASSERT_TRUE(ExpectedOptions(&keys.sequence, record.clipLength, record.time, hosted.paramProc, &options));
            const TestFrame expected = ExpectedPicture(frame, options, record.fieldMode);
            ASSERT_EQ(hosted.module.kmAction(0, &record), 1) << "run " << run << " time " << record.time;
            ASSERT_EQ(frame.dst.memory, expected.memory) << "run " << run << " time " << record.time;
        }
        ASSERT_EQ(frame.src.memory, original.memory) << "run " << run;
        ASSERT_EQ(blocks.AllocationCalls(), callsAtBegin) << "frames of run " << run << " allocated";
        std::string failed;
        ASSERT_TRUE(ValidateProcessHeaps(&failed)) << failed << " in run " << run;

        record.action = kActionEnd;
        ASSERT_EQ(hosted.module.kmAction(0, &record), 1) << "run " << run;
        // Checked in every run, so the next begin starts from zero.
        ASSERT_EQ(blocks.Live(), 0) << "end of run " << run;
        ASSERT_EQ(record.instance, nullptr);
    }
    EXPECT_EQ(blocks.ForeignFrees(), 0);
    EXPECT_TRUE(shown::Take().empty());
    const long taken = blocks.Taken() - takenBefore, released = blocks.Released() - releasedBefore;
    EXPECT_EQ(taken, kRuns);
    EXPECT_EQ(released, kRuns);
    std::printf("stress: %d render runs, %ld frames; global blocks taken %ld, released %ld, live %ld\n", kRuns, frames,
                taken, released, blocks.Live());
}

}  // namespace
