// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The module loaded and unloaded as often as a long editing session might: every load must
// describe the module the same way, render, unload completely and leave the heaps as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "hosted_module.h"
#include "inspect/heap_check.h"

namespace {

constexpr int kCycles = 1000;
constexpr int kWarmUpCycles = 100;  // Wine's loader keeps a few blocks after the first loads

// One cycle: load, describe, one frame through kmAction, unload.
void Cycle(const FilterInfo& firstDescriptor, int cycle) {
    LoadedModule module;
    std::string error;
    ASSERT_TRUE(module.Load(DefaultModulePath(), &error)) << error << " at cycle " << cycle;
    FilterInfo info;
    std::memset(&info, 0xCC, sizeof info);
    ASSERT_EQ(module.kmExpress(&info), 1);
    ASSERT_EQ(std::memcmp(&info, &firstDescriptor, sizeof info), 0) << "cycle " << cycle;

    FramePair frame(13, 9, 3, false, cycle);
    HostKeys keys;
    keys.Set({0}, {{cycle % 2, 2 + cycle % 50}});
    ActionRecord record = RecordFor(&frame, &keys);
    for (int32_t action : {kActionBegin, kActionFrame, kActionEnd}) {
        record.action = action;
        ASSERT_EQ(module.kmAction(0, &record), 1) << "action " << action << " at cycle " << cycle;
    }
}

TEST(LoadUnload, ThousandCyclesLeaveNothingBehind) {
    // The host keeps its own library loaded; the module comes and goes.
    ASSERT_NE(LoadLibraryA("Kmx32.dll"), nullptr);
    FilterInfo firstDescriptor = {};
    {
        LoadedModule module;
        std::string error;
        ASSERT_TRUE(module.Load(DefaultModulePath(), &error)) << error;
        module.kmExpress(&firstDescriptor);
    }

    HeapCensus afterWarmUp;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(Cycle(firstDescriptor, cycle));
        ASSERT_EQ(GetModuleHandleA("mirror.kmx"), nullptr) << "still loaded after cycle " << cycle;
        if (cycle % 100 == 0) {
            std::string failed;
            ASSERT_TRUE(ValidateProcessHeaps(&failed)) << failed << " after cycle " << cycle;
        }
        if (cycle == kWarmUpCycles) afterWarmUp = TakeHeapCensus();
    }
    const HeapCensus atEnd = TakeHeapCensus();
    EXPECT_EQ(atEnd.heaps, afterWarmUp.heaps);
    EXPECT_EQ(atEnd.blocks, afterWarmUp.blocks) << "busy heap blocks after cycle " << kWarmUpCycles << " and " << kCycles;
    EXPECT_EQ(atEnd.bytes, afterWarmUp.bytes);
    EXPECT_TRUE(shown::Take().empty());
    std::printf("stress: %d load/unload cycles; heaps %zu, busy blocks %ld (%zu bytes) after cycle %d and after cycle %d\n",
                kCycles, atEnd.heaps, atEnd.blocks, atEnd.bytes, kWarmUpCycles, kCycles);
}

}  // namespace
