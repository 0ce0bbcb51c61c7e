// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The engine's global heap seam as the tests see it: calloc with a count of live blocks,
// and allocations that fail on request.
#pragma once

#include <cstddef>

namespace test_heap {

long LiveBlocks();
// Allocations of at least this many bytes fail; 0 lifts the limit.
void FailFrom(size_t bytes);

struct ScopedFailure {
    explicit ScopedFailure(size_t bytes) { FailFrom(bytes); }
    ~ScopedFailure() { FailFrom(0); }
};

}  // namespace test_heap
