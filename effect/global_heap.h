// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The one seam to the memory that crosses the host boundary. In the DLL it is the Windows
// global heap (movable, zero-filled, locked for life); natively calloc backs it.
#pragma once

#include <cstddef>

// A zero-filled block that keeps its address until released, or null.
void* GlobalBlockAlloc(size_t bytes);
// Releases a block from GlobalBlockAlloc; null is ignored.
void GlobalBlockFree(void* block);
