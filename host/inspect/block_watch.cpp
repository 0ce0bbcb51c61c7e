// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "block_watch.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "import_hook.h"

namespace {

// The hooks are plain functions, so the counts live here; the mutex serves modules that
// allocate on several threads at once.
struct Counts {
    std::mutex mutex;
    // Handles that the watched GlobalAlloc returned and the watched GlobalFree has not yet seen;
    // membership decides whether a free counts as released or foreign.
    std::set<HGLOBAL> live;
    // allocationCalls counts attempts, failed ones too, while taken counts only GlobalAlloc calls
    // that returned a handle.
    long taken = 0, released = 0, foreignFrees = 0, allocationCalls = 0, failuresLeft = 0;
} g_counts;

using GlobalAllocFn = HGLOBAL(WINAPI*)(UINT, SIZE_T);
using GlobalFreeFn = HGLOBAL(WINAPI*)(HGLOBAL);
using GlobalReAllocFn = HGLOBAL(WINAPI*)(HGLOBAL, SIZE_T, UINT);
using LocalAllocFn = HLOCAL(WINAPI*)(UINT, SIZE_T);
using HeapAllocFn = LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T);
using HeapReAllocFn = LPVOID(WINAPI*)(HANDLE, DWORD, LPVOID, SIZE_T);
using VirtualAllocFn = LPVOID(WINAPI*)(LPVOID, SIZE_T, DWORD, DWORD);
using MallocFn = void*(__cdecl*)(size_t);
using CallocFn = void*(__cdecl*)(size_t, size_t);
using ReallocFn = void*(__cdecl*)(void*, size_t);

// The functions the hooks forward to. Hook fills each one from the import it replaced, and leaves
// it alone when the hook did not become active.
GlobalAllocFn g_globalAlloc;
GlobalFreeFn g_globalFree;
GlobalReAllocFn g_globalReAlloc;
LocalAllocFn g_localAlloc;
HeapAllocFn g_heapAlloc;
HeapReAllocFn g_heapReAlloc;
VirtualAllocFn g_virtualAlloc;
MallocFn g_malloc;
CallocFn g_calloc;
ReallocFn g_realloc;

// Used by the hooks that only count. The lock is released before the real allocator runs, and
// failuresLeft is not consulted, so forced failures touch GlobalAlloc alone.
void CountCall() {
    std::lock_guard<std::mutex> lock(g_counts.mutex);
    ++g_counts.allocationCalls;
}

HGLOBAL WINAPI WatchedGlobalAlloc(UINT flags, SIZE_T bytes) {
    {
        std::lock_guard<std::mutex> lock(g_counts.mutex);
        ++g_counts.allocationCalls;
        // With failuresLeft at 2, the next two calls return null and the third reaches the real
        // function. A forced failure has already been added to allocationCalls but never reaches
        // taken or live.
        if (g_counts.failuresLeft > 0) {
            --g_counts.failuresLeft;
            // Callers that ask GetLastError after a null result find the code for exhausted
            // memory.
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    // Called without the lock, which is not recursive and would otherwise be held through foreign
    // code. It is taken again below to record the result.
    HGLOBAL handle = g_globalAlloc(flags, bytes);
    if (handle) {
        std::lock_guard<std::mutex> lock(g_counts.mutex);
        ++g_counts.taken;
        g_counts.live.insert(handle);
    }
    return handle;
}

HGLOBAL WINAPI WatchedGlobalFree(HGLOBAL handle) {
    // Freeing null changes no count, but the call is still passed on.
    if (handle) {
        std::lock_guard<std::mutex> lock(g_counts.mutex);
        // Erased before the free: another thread may be given the same handle right after it.
        if (g_counts.live.erase(handle))
            ++g_counts.released;
        else
            ++g_counts.foreignFrees;
    }
    // Foreign handles are forwarded as well, so the module gets the real function's result in
    // either case.
    return g_globalFree(handle);
}

HGLOBAL WINAPI WatchedGlobalReAlloc(HGLOBAL handle, SIZE_T bytes, UINT flags) {
    CountCall();
    return g_globalReAlloc(handle, bytes, flags);
}
HLOCAL WINAPI WatchedLocalAlloc(UINT flags, SIZE_T bytes) {
    CountCall();
    return g_localAlloc(flags, bytes);
}
LPVOID WINAPI WatchedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
    CountCall();
    return g_heapAlloc(heap, flags, bytes);
}
LPVOID WINAPI WatchedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T bytes) {
    CountCall();
    return g_heapReAlloc(heap, flags, block, bytes);
}
LPVOID WINAPI WatchedVirtualAlloc(LPVOID address, SIZE_T bytes, DWORD type, DWORD protection) {
    CountCall();
    return g_virtualAlloc(address, bytes, type, protection);
}
void* __cdecl WatchedMalloc(size_t bytes) {
    CountCall();
    return g_malloc(bytes);
}
void* __cdecl WatchedCalloc(size_t count, size_t bytes) {
    CountCall();
    return g_calloc(count, bytes);
}
void* __cdecl WatchedRealloc(void* block, size_t bytes) {
    CountCall();
    return g_realloc(block, bytes);
}

// Fn is deduced from both the replacement and the original pointer, so a hook whose signature
// differs from its forwarding pointer does not compile.
template <typename Fn>
void Hook(std::vector<std::unique_ptr<ImportHook>>* hooks, HMODULE module, const char* dll, const char* name,
          Fn replacement, Fn* original) {
    auto hook = std::make_unique<ImportHook>(module, dll, name, reinterpret_cast<void*>(replacement));
    // An inactive hook is destroyed on return and leaves no entry in the list.
    if (!hook->Active()) return;
    *original = reinterpret_cast<Fn>(hook->Original());
    // The list owns the hook, which therefore lives as long as the BlockWatch.
    hooks->push_back(std::move(hook));
}

}  // namespace

BlockWatch::BlockWatch(HMODULE module) {
    {
        // The counts are shared by successive watches, so they are cleared before the first hook
        // goes in; clearing later could wipe calls already counted. The lock ends with this block
        // because the hooks take it too.
        std::lock_guard<std::mutex> lock(g_counts.mutex);
        g_counts.live.clear();
        g_counts.taken = g_counts.released = g_counts.foreignFrees = g_counts.allocationCalls = 0;
        g_counts.failuresLeft = 0;
    }
    // WatchesGlobalBlocks reads these two as the sign that their hooks are active, so values from
    // an earlier watch must not survive.
    g_globalAlloc = nullptr;
    g_globalFree = nullptr;
    Hook(&hooks_, module, "kernel32.dll", "GlobalAlloc", &WatchedGlobalAlloc, &g_globalAlloc);
    Hook(&hooks_, module, "kernel32.dll", "GlobalFree", &WatchedGlobalFree, &g_globalFree);
    Hook(&hooks_, module, "kernel32.dll", "GlobalReAlloc", &WatchedGlobalReAlloc, &g_globalReAlloc);
    Hook(&hooks_, module, "kernel32.dll", "LocalAlloc", &WatchedLocalAlloc, &g_localAlloc);
    Hook(&hooks_, module, "kernel32.dll", "HeapAlloc", &WatchedHeapAlloc, &g_heapAlloc);
    Hook(&hooks_, module, "kernel32.dll", "HeapReAlloc", &WatchedHeapReAlloc, &g_heapReAlloc);
    Hook(&hooks_, module, "kernel32.dll", "VirtualAlloc", &WatchedVirtualAlloc, &g_virtualAlloc);
    // Both C runtime names are tried, and Hook drops those that do not become active.
    for (const char* runtime : {"msvcrt.dll", "ucrtbase.dll"}) {
        Hook(&hooks_, module, runtime, "malloc", &WatchedMalloc, &g_malloc);
        Hook(&hooks_, module, runtime, "calloc", &WatchedCalloc, &g_calloc);
        Hook(&hooks_, module, runtime, "realloc", &WatchedRealloc, &g_realloc);
    }
}

// Defined here because destroying the unique_ptrs needs the complete ImportHook, which the header
// only declares. The counts themselves stay until the next watch clears them.
BlockWatch::~BlockWatch() = default;

bool BlockWatch::WatchesGlobalBlocks() const {
    return g_globalAlloc && g_globalFree;
}

// Each getter locks on its own, so Live, which calls two of them, gives a consistent figure while
// the module is not allocating or freeing.
long BlockWatch::Taken() const {
    std::lock_guard<std::mutex> lock(g_counts.mutex);
    return g_counts.taken;
}
long BlockWatch::Released() const {
    std::lock_guard<std::mutex> lock(g_counts.mutex);
    return g_counts.released;
}
long BlockWatch::ForeignFrees() const {
    std::lock_guard<std::mutex> lock(g_counts.mutex);
    return g_counts.foreignFrees;
}
long BlockWatch::AllocationCalls() const {
    std::lock_guard<std::mutex> lock(g_counts.mutex);
    return g_counts.allocationCalls;
}
// The copy lets the caller walk the handles while hooks go on changing the set. They are in the
// set's order, not in order of allocation.
std::vector<HGLOBAL> BlockWatch::LiveHandles() const {
    std::lock_guard<std::mutex> lock(g_counts.mutex);
    return std::vector<HGLOBAL>(g_counts.live.begin(), g_counts.live.end());
}
// The count replaces what was left of an earlier request instead of adding to it, and 0 cancels
// it.
void BlockWatch::FailNextAllocations(long count) {
    std::lock_guard<std::mutex> lock(g_counts.mutex);
    g_counts.failuresLeft = count;
}
