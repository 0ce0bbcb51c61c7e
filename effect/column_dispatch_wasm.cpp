// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The column paths of the WebAssembly builds. A module cannot ask the CPU what it has: the page
// loads the SIMD module where the browser validates SIMD code, the scalar one elsewhere, so
// each module lists what it was built with.
#include "column_kernels.h"

namespace {

bool Always() { return true; }

ColumnKernel ScalarKernel(ColumnMode) { return ScalarColumnsRow; }

}  // namespace

const ColumnPath kColumnPaths[] = {
#if defined(__wasm_simd128__)
    {"wasm_dword_pairs", 16, Always, WasmDwordPairsColumnKernel, 1, false, 4, 2},
    {"wasm_rgb_pairs", 16, Always, WasmRgbPairsColumnKernel, 1, false, 3, 2},
    {"wasm_dword_bands", 16, Always, WasmDwordBandsColumnKernel, 4, true},
    {"wasm_rgb_bands", 16, Always, WasmRgbBandsColumnKernel, 1, true, 3},
    {"wasm_dwords", 16, Always, WasmDwordColumnKernel, 4, true},
    {"wasm_simd128", 16, Always, WasmSimdColumnKernel, 1, false},
#endif
    {"scalar", 0, Always, ScalarKernel, 1, false},
};
const size_t kColumnPathCount = sizeof(kColumnPaths) / sizeof(kColumnPaths[0]);
