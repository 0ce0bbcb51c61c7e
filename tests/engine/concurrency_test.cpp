// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Render runs on separate records, on several threads at once: each thread's frames must come
// out exactly as the same frames rendered one after another on one thread. Under TSan any
// shared state the engine kept would show as a race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "effect/param_block.h"
#include "effect/render_record.h"
#include "engine/test_heap.h"
#include "reference/frame.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRuns = 3;
constexpr int kFramesPerRun = 6;

// One thread's clip: its own frames, key pair and record; the options of each frame are
// interpolated between the keys, as a host's frame render does.
struct Clip {
    TestFrame src;
    std::vector<TestFrame> out;  // one destination per frame of every run
    ParamBlock keyBlocks[2];

    Clip(int index)
        : src(37 + 29 * index, 23 + 11 * index, index % 4 == 3 ? 4 : 3, index % 3 == 2),
          keyBlocks{{index % 2, 2 + index}, {index % 2, 90 - 7 * index}} {
        src.FillRandom(100 + index);
        for (int i = 0; i < kRuns * kFramesPerRun; ++i) {
            out.emplace_back(src.width, src.rows, src.pixelBytes, src.topDown);
            out.back().FillRandom(200 + i);
        }
    }

    // The keys point into this clip, which a vector may have moved since it was made.
    std::vector<Key> Keys() { return {{0, &keyBlocks[0]}, {kFramesPerRun - 1, &keyBlocks[1]}}; }

    // begin, frames, end, kRuns times; a frame's field mode changes with the run.
    void Render() {
        std::vector<Key> keys = Keys();
        for (int run = 0; run < kRuns; ++run) {
            ParamBlock options = {};
            RenderRecord record = {};
            record.srcBits = src.Bits();
            record.block = &options;
            record.width = src.width;
            record.pixelBytes = src.pixelBytes;
            record.rowBytes = src.width * src.pixelBytes;
            record.height = src.RecordHeight();
            record.fieldMode = run;
            record.action = kRenderBegin;
            ASSERT_EQ(MirrorRenderProc(&record), kRenderDone);
            for (int frame = 0; frame < kFramesPerRun; ++frame) {
                MirrorParamProc(kParamInterpolate, frame, &record.block, &keys[0], &keys[1]);
                record.dstBits = out[run * kFramesPerRun + frame].Bits();
                record.action = 2;
                ASSERT_EQ(MirrorRenderProc(&record), kRenderDone);
            }
            record.action = kRenderEnd;
            ASSERT_EQ(MirrorRenderProc(&record), kRenderDone);
        }
    }

    // Blocks taken and given back through the callback meanwhile, as a host's key edits do.
    void ChurnBlocks() {
        std::vector<Key> keys = Keys();
        for (int i = 0; i < 50; ++i) {
            ParamBlock* block = nullptr;
            ASSERT_EQ(MirrorParamProc(kParamAllocate, 0, &block, nullptr, nullptr), 1);
            MirrorParamProc(kParamCopy, 0, &block, &keys[i % 2], nullptr);
            ASSERT_EQ(*reinterpret_cast<int64_t*>(block), *reinterpret_cast<int64_t*>(keys[i % 2].block));
            MirrorParamProc(kParamFree, 0, &block, nullptr, nullptr);
        }
    }
};

TEST(Concurrency, SeparateRecordsRenderAsOnOneThread) {
    const long liveBefore = test_heap::LiveBlocks();
    std::vector<Clip> single, parallel;
    for (int i = 0; i < kThreads; ++i) {
        single.emplace_back(i);
        parallel.emplace_back(i);
    }
    for (Clip& clip : single) clip.Render();

    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (Clip& clip : parallel)
        threads.emplace_back([&clip, &waiting] {
            // All threads start together, so that their renders overlap.
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            clip.Render();
            clip.ChurnBlocks();
        });
    for (std::thread& thread : threads) thread.join();

    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(parallel[i].src.memory, single[i].src.memory) << "thread " << i;
        for (size_t f = 0; f < single[i].out.size(); ++f)
            ASSERT_EQ(parallel[i].out[f].memory, single[i].out[f].memory) << "thread " << i << " frame " << f;
    }
    EXPECT_EQ(test_heap::LiveBlocks(), liveBefore);
}

}  // namespace
