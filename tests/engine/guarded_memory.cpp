// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "engine/guarded_memory.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

// Reserves one run of inaccessible pages, then opens all but the first and last for reading and
// writing; the destructor releases the whole run.
GuardedMemory::GuardedMemory(size_t bytes) {
#ifdef _WIN32
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
#else
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
    // Rounds up to whole pages, since protection applies per page: with 4096-byte pages, 5000
    // bytes become 8192, and 0 stays 0.
    usable_ = (bytes + page_ - 1) / page_ * page_;
    const size_t total = usable_ + 2 * page_;
#ifdef _WIN32
    base_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
    // Never read, but VirtualProtect fails without somewhere to store the old protection.
    DWORD previous;
    if (!base_ || !VirtualProtect(base_ + page_, usable_, PAGE_READWRITE, &previous)) std::abort();
#else
    void* memory = mmap(nullptr, total, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) std::abort();
    base_ = static_cast<uint8_t*>(memory);
    if (mprotect(base_ + page_, usable_, PROT_READ | PROT_WRITE) != 0) std::abort();
#endif
}

GuardedMemory::~GuardedMemory() {
#ifdef _WIN32
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, usable_ + 2 * page_);
#endif
}
