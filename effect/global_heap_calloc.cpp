// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <cstdlib>

#include "global_heap.h"

void* GlobalBlockAlloc(size_t bytes) { return std::calloc(1, bytes == 0 ? 1 : bytes); }

void GlobalBlockFree(void* block) { std::free(block); }
