// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <windows.h>

#include "effect/global_heap.h"

// Returns zero-filled memory, or null on failure; the handle stays locked, so the address holds
// until GlobalBlockFree.
void* GlobalBlockAlloc(size_t bytes) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!handle) return nullptr;
    void* block = GlobalLock(handle);
    if (!block) GlobalFree(handle);
    return block;
}

void GlobalBlockFree(void* block) {
    if (!block) return;
    // Callers keep only the pointer, so the handle is recovered from it before unlocking, after
    // which the block may move.
    HGLOBAL handle = GlobalHandle(block);
    GlobalUnlock(handle);
    GlobalFree(handle);
}
