// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The process heaps as Wine's heap checks see them.
#pragma once

#include <cstddef>
#include <string>

// HeapValidate on every heap of the process. Under WINEDEBUG=warn+heap this is also where
// Wine reports a damaged block tail, which it checks only while the block is alive; false
// names the first heap that fails in `failed`.
bool ValidateProcessHeaps(std::string* failed = nullptr);

struct HeapCensus {
    long blocks = 0;   // busy entries over every heap of the process
    size_t bytes = 0;
    size_t heaps = 0;
};

// Wine's free checks keep the last 1024 freed blocks of each heap pending, and a walk counts
// them as busy; the census first frees enough blocks of its own on each heap to push every
// other block out of that queue, so that two censuses compare like for like.
HeapCensus TakeHeapCensus();
