// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "heap_check.h"

#include <windows.h>

#include <vector>

namespace {

std::vector<HANDLE> ProcessHeaps() {
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 8);
    heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
    return heaps;
}

constexpr int kPendingFlush = 1100;  // more than Wine's queue of 1024 pending frees

void FlushPendingFrees(HANDLE heap) {
    std::vector<void*> blocks;
    blocks.reserve(kPendingFlush);
    for (int i = 0; i < kPendingFlush; ++i)
        if (void* block = HeapAlloc(heap, 0, 16)) blocks.push_back(block);
    for (void* block : blocks) HeapFree(heap, 0, block);
}

}  // namespace

bool ValidateProcessHeaps(std::string* failed) {
    for (HANDLE heap : ProcessHeaps()) {
        if (!HeapValidate(heap, 0, nullptr)) {
            if (failed) {
                char text[32];
                wsprintfA(text, "heap %p", heap);
                *failed = text;
            }
            return false;
        }
    }
    return true;
}

HeapCensus TakeHeapCensus() {
    // The list of heaps is taken first: the census's own vectors live on one of them.
    const std::vector<HANDLE> heaps = ProcessHeaps();
    for (HANDLE heap : heaps) FlushPendingFrees(heap);
    HeapCensus census;
    census.heaps = heaps.size();
    for (HANDLE heap : heaps) {
        if (!HeapLock(heap)) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heap, &entry)) {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) {
                ++census.blocks;
                census.bytes += entry.cbData;
            }
        }
        HeapUnlock(heap);
    }
    return census;
}
