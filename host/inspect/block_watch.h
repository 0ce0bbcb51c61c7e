// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Counts what a loaded module takes from the heaps, through hooks on its own imports: every
// global block it allocates and frees (by handle), and every call of any other allocator it
// imports. A host's view of the module's memory, independent of the module's own code, and
// exact under WINEDEBUG=warn+heap, where Wine keeps freed blocks pending for its checks and
// a walk of the heap does not go down when a block is released.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

class ImportHook;

class BlockWatch {
public:
    // One watch at a time: the hooks report to the one that is alive. Destroy it before the
    // module is unloaded.
    explicit BlockWatch(HMODULE module);
    BlockWatch(const BlockWatch&) = delete;
    BlockWatch& operator=(const BlockWatch&) = delete;
    ~BlockWatch();

    // GlobalAlloc and GlobalFree are both imported and hooked.
    bool WatchesGlobalBlocks() const;

    long Taken() const;            // global blocks allocated
    long Released() const;         // of those, freed again
    long Live() const { return Taken() - Released(); }
    long ForeignFrees() const;     // GlobalFree of a handle this watch did not see allocated
    long AllocationCalls() const;  // calls of every hooked allocator, global blocks included
    std::vector<HGLOBAL> LiveHandles() const;

    // The next `count` global allocations fail, as when the system has no memory left.
    void FailNextAllocations(long count);

private:
    std::vector<std::unique_ptr<ImportHook>> hooks_;
};
