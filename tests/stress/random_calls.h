// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Seeded random choices and a heap check for the random call sequences.
#pragma once

#include <climits>
#include <initializer_list>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "inspect/heap_check.h"

constexpr int kSteps = 4000;
constexpr int kValidateEvery = 25;  // HeapValidate while blocks live, every this many calls

class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    bool OneIn(int n) { return Pick(1, n) == 1; }
    template <typename T>
    T From(std::initializer_list<T> values) { return *(values.begin() + Pick(0, static_cast<int>(values.size()) - 1)); }
    int32_t Size() { return OneIn(4) ? From({INT32_MIN, -100, -1, 0, 1, 101, 1000, INT32_MAX}) : Pick(2, 100); }
    uint32_t Word() { return std::uniform_int_distribution<uint32_t>()(engine_); }

private:
    std::mt19937 engine_;
};

inline void ExpectHeapsValid(int step) {
    std::string failed;
    ASSERT_TRUE(ValidateProcessHeaps(&failed)) << failed << " at step " << step;
}
