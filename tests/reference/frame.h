// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A test frame as hosts lay it out: rows bottom-up (or top-down), padded to 4 bytes, with
// guard bytes before and after so that any write outside the picture shows.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

struct TestFrame {
    static constexpr size_t kGuardBytes = 64;
    static constexpr uint8_t kGuardValue = 0xA5;

    int32_t width = 0;
    int32_t rows = 0;        // picture rows, positive
    int32_t pixelBytes = 3;
    bool topDown = false;    // a negative height in the record
    size_t stride = 0;
    std::vector<uint8_t> memory;

    TestFrame(int32_t width_, int32_t rows_, int32_t pixelBytes_ = 3, bool topDown_ = false)
        : width(width_), rows(rows_), pixelBytes(pixelBytes_), topDown(topDown_),
          stride((static_cast<size_t>(width_) * pixelBytes_ + 3) & ~size_t{3}),
          memory(2 * kGuardBytes + stride * rows_, kGuardValue) {}

    int32_t RecordHeight() const { return topDown ? -rows : rows; }
    uint8_t* Bits() { return memory.data() + kGuardBytes; }
    const uint8_t* Bits() const { return memory.data() + kGuardBytes; }
    // Picture row r, counted from the top.
    uint8_t* Row(int64_t r) { return Bits() + (topDown ? r : rows - 1 - r) * stride; }
    const uint8_t* Row(int64_t r) const { return Bits() + (topDown ? r : rows - 1 - r) * stride; }

    // Every byte of the rows, padding included, from a seeded generator.
    void FillRandom(uint32_t seed) {
        std::mt19937 random(seed);
        for (size_t i = 0; i < stride * rows; ++i) Bits()[i] = static_cast<uint8_t>(random());
    }

    bool GuardsIntact() const {
        for (size_t i = 0; i < kGuardBytes; ++i)
            if (memory[i] != kGuardValue || memory[memory.size() - 1 - i] != kGuardValue) return false;
        return true;
    }
};
