// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "engine/test_heap.h"

#include <atomic>
#include <cstdlib>

#include "effect/global_heap.h"

namespace {
// Backs the global block functions with calloc and free, counting live blocks and refusing
// requests at or above a set limit.
std::atomic<long> g_liveBlocks{0};
std::atomic<size_t> g_failFrom{0};
}  // namespace

void* GlobalBlockAlloc(size_t bytes) {
    const size_t limit = g_failFrom;
    if (limit != 0 && bytes >= limit) return nullptr;
    // calloc may answer null for zero bytes, so one is requested instead and null only ever means
    // failure.
    void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (block) ++g_liveBlocks;
    return block;
}

void GlobalBlockFree(void* block) {
    if (!block) return;
    --g_liveBlocks;
    std::free(block);
}

namespace test_heap {
long LiveBlocks() { return g_liveBlocks; }
void FailFrom(size_t bytes) { g_failFrom = bytes; }
}  // namespace test_heap
