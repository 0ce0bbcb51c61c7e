// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Several threads of one host process rendering through kmAction at the same time, each with
// its own ActionRecord, frames and keys: every frame must equal the one the same record gives
// when the clips are rendered one after another.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "hosted_module.h"
#include "inspect/heap_check.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRuns = 6;
constexpr int kFrames = 12;

// The threads meet once every one of them has begun its first run and none has rendered a
// frame yet: from there on all runs are under way at once, so their frames interleave. The
// last to arrive counts the global blocks then live, one row-table block per record when
// each record has its own. A thread that waits in vain (the runs did not overlap) goes on
// after kMeetingMs, and the count shows it.
constexpr DWORD kMeetingMs = 10000;

struct Meeting {
    std::atomic<int> arrived{0};
    int expected = 0;
    const BlockWatch* blocks = nullptr;
    std::atomic<long> liveWhenAllBegun{-1};

    void Arrive() {
        if (!blocks) return;  // the one-after-another runs do not meet
        if (++arrived == expected) liveWhenAllBegun = blocks->Live();
        const DWORD start = GetTickCount();
        while (arrived.load() < expected && GetTickCount() - start < kMeetingMs) std::this_thread::yield();
    }
} g_meeting;

struct Clip {
    FramePair frame;
    HostKeys keys;
    std::vector<std::vector<uint8_t>> rendered;  // the destination after each frame
    int failures = 0;

    explicit Clip(int index)
        : frame(160 + 37 * index, 120 + 19 * index, index % 4 == 3 ? 4 : 3, index % 3 == 1, 300 + index) {
        keys.Set({0, 5, kFrames - 1}, {{index % 2, 2 + 5 * index}, {index % 2, 100 - 6 * index}, {1 - index % 2, 10}});
    }

    void Render(const LoadedModule& module) {
        rendered.clear();
        for (int run = 0; run < kRuns; ++run) {
            ActionRecord record = RecordFor(&frame, &keys);
            record.clipLength = kFrames;
            record.fieldMode = run % 2;
            record.action = kActionBegin;
            failures += module.kmAction(0, &record) != 1;
            if (run == 0) g_meeting.Arrive();
            for (uint32_t time = 0; time < kFrames; ++time) {
                record.action = kActionFrame;
                record.time = time;
                failures += module.kmAction(0, &record) != 1;
                rendered.push_back(frame.dst.memory);
            }
            record.action = kActionEnd;
            failures += module.kmAction(0, &record) != 1;
        }
    }
};

TEST(Threads, SeparateRecordsRenderAsOneAfterAnother) {
    HostedModule hosted;
    std::string error;
    ASSERT_TRUE(hosted.Load(&error)) << error;
    std::vector<std::unique_ptr<Clip>> single, parallel;
    for (int i = 0; i < kThreads; ++i) {
        single.push_back(std::make_unique<Clip>(i));
        parallel.push_back(std::make_unique<Clip>(i));
    }
    for (auto& clip : single) clip->Render(hosted.module);
    ASSERT_EQ(hosted.blocks->Live(), 0);

    g_meeting.expected = kThreads;
    g_meeting.blocks = hosted.blocks.get();
    const long takenBefore = hosted.blocks->Taken();
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    for (auto& clip : parallel)
        threads.emplace_back([&clip, &waiting, &hosted] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) std::this_thread::yield();
            clip->Render(hosted.module);
        });
    for (std::thread& thread : threads) thread.join();
    g_meeting.blocks = nullptr;
    EXPECT_EQ(g_meeting.liveWhenAllBegun.load(), kThreads)
        << "not every run was under way at once with tables of its own (-1: the threads never all met)";
    std::string failed;
    ASSERT_TRUE(ValidateProcessHeaps(&failed)) << failed;

    for (int i = 0; i < kThreads; ++i) {
        ASSERT_EQ(parallel[i]->failures, 0) << "thread " << i;
        ASSERT_EQ(single[i]->failures, 0);
        ASSERT_EQ(parallel[i]->rendered.size(), single[i]->rendered.size());
        for (size_t f = 0; f < single[i]->rendered.size(); ++f)
            ASSERT_EQ(parallel[i]->rendered[f], single[i]->rendered[f]) << "thread " << i << " frame " << f;
        EXPECT_EQ(parallel[i]->frame.src.memory, single[i]->frame.src.memory);
    }
    EXPECT_EQ(hosted.blocks->Live(), 0);
    EXPECT_TRUE(shown::Take().empty());
    std::printf("stress: %d threads, %d runs of %d frames each, %ld row-table blocks live when all had begun; blocks "
                "taken %ld, live %ld\n",
                kThreads, kRuns, kFrames, g_meeting.liveWhenAllBegun.load(), hosted.blocks->Taken() - takenBefore,
                hosted.blocks->Live());
}

}  // namespace
