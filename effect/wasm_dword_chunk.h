// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A run's chunk of 4-byte pixels in WebAssembly SIMD: every other dword of the window's two
// loads in one constant shuffle (V8 makes it one shufps), the even ones for the run's chunks and
// the odd ones for its tail, whose window ends at the run's last source pixel. The shuffles are
// constants, so the plan's masks are not read.
#pragma once

#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>

struct WasmDwordChunk {
    static constexpr ptrdiff_t kBytes = 16, kUnitBytes = 4, kStepBytes = 16;
    static constexpr bool kPartial = false;
    struct Mask {};
    static Mask Load(const uint8_t*) { return {}; }
    static void Gather(uint8_t* dst, const uint8_t* window, Mask = {}) {
        const v128_t low = wasm_v128_load(window), high = wasm_v128_load(window + 16);
        wasm_v128_store(dst, wasm_i32x4_shuffle(low, high, 0, 2, 4, 6));
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, Mask = {}) {
        const v128_t low = wasm_v128_load(window), high = wasm_v128_load(window + 16);
        wasm_v128_store(dst, wasm_i32x4_shuffle(low, high, 1, 3, 5, 7));
    }
};
