// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Two hundred settings dialogs on one host sequence, each opened, edited and closed by a
// script, under Wine's heap checks: OK commits, Cancel discards, and the module's global
// blocks balance over the whole run.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "inspect/block_watch.h"
#include "inspect/heap_check.h"
#include "module/interface/kmx32.h"

namespace {

constexpr int kCycles = 200;

TEST(DialogCycles, OpenEditAndClose) {
    HostKeys keys({{0, {0, 10}}, {9, {0, 70}}});
    BlockWatch watch(Mirror().module);
    ASSERT_TRUE(watch.WatchesGlobalBlocks());

    ParamBlock committed = keys.Block(0);
    // The host's first sequence has no parameter callback, so its first duplicate comes from
    // the host library's heap; once a duplicate made through the module's callback has been
    // committed, the host's two key blocks are the module's.
    bool hostHoldsModuleBlocks = false;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const bool ok = cycle % 2 == 0;
        const int32_t size = 2 + (cycle * 7) % 99;
        const int direction = cycle % 3 == 0 ? 1 - committed.direction : committed.direction;
        DialogRun run(&keys, 10);
        const int result = run.Run([&](DialogRun& r) {
            r.Type(std::to_string(size).c_str());
            r.Click(direction == 0 ? kControlHorizontal : kControlVertical);
            r.End(ok ? IDOK : IDCANCEL);
        });
        ASSERT_TRUE(run.scriptRan) << "cycle " << cycle;
        ASSERT_EQ(result, ok ? 1 : 0) << "cycle " << cycle;
        if (ok) {
            committed = {direction, size};
            hostHoldsModuleBlocks = hostHoldsModuleBlocks || cycle > 0;
        }
        ASSERT_EQ(keys.Block(0).direction, committed.direction) << "cycle " << cycle;
        ASSERT_EQ(keys.Block(0).mirrorSize, committed.mirrorSize) << "cycle " << cycle;
        ASSERT_EQ(keys.Block(1).mirrorSize, 70) << "cycle " << cycle;
        ASSERT_EQ(watch.Live(), hostHoldsModuleBlocks ? 2 : 0) << "cycle " << cycle;
        if (cycle % 20 == 0) {
            std::string failed;
            ASSERT_TRUE(ValidateProcessHeaps(&failed)) << failed << " after cycle " << cycle;
        }
    }
    kmx32FreeKeySeq(&keys.sequence);
    EXPECT_EQ(watch.Live(), 0);
    EXPECT_GE(watch.Taken(), 2 * (kCycles - 1));  // every duplicate after the first, and the previews
    std::printf("dialog cycles: %d, module blocks taken %ld, released %ld\n", kCycles, watch.Taken(),
                watch.Released());
}

}  // namespace
