// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Memory with an inaccessible page right before and right after it: a kernel that reads one
// byte outside a row placed against either end faults at once, natively and under Wine,
// where a guard pattern would only show writes.
#pragma once

#include <cstddef>
#include <cstdint>

class GuardedMemory {
  public:
    explicit GuardedMemory(size_t bytes);
    ~GuardedMemory();
    GuardedMemory(const GuardedMemory&) = delete;
    GuardedMemory& operator=(const GuardedMemory&) = delete;

    // n bytes (at most the size given) that start right after the lower guard page, or end
    // right before the upper one.
    uint8_t* AtStart(size_t n) { return n <= usable_ ? base_ + page_ : nullptr; }
    uint8_t* AtEnd(size_t n) { return n <= usable_ ? base_ + page_ + usable_ - n : nullptr; }

  private:
    uint8_t* base_ = nullptr;
    size_t page_ = 0;
    size_t usable_ = 0;  // a whole number of pages
};
