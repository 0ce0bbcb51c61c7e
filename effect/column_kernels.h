// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The column pass's kernels: one row at a time, over a plan made once per frame. A frame
// picks its kernel once, through SelectColumnKernel; the paths are listed for tests and
// benchmarks, which run each one the CPU offers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "column_plan.h"

using ColumnKernel = void (*)(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst);

struct ColumnPath {
    const char* name;
    int32_t chunkBytes;  // 0 for the scalar path
    bool (*supported)();  // whether this CPU runs the path's instructions
    // The path's row kernel for a plan of this mode, made with the path's chunk and masks.
    ColumnKernel (*kernelFor)(ColumnMode mode);
    int32_t unitBytes = 1;  // 1: moves bytes, any pixel size; 4: moves whole 4-byte pixels only
    bool runsOnly = false;  // its shuffles are fixed: it plans runs, never the periodic masks
    int32_t pixelBytes = 0;  // 0: frames of any pixel size; else its fixed shuffles take only these
    int32_t bandSize = 0;    // 0: any band size; else the only one its fixed shuffles take
};

// Fastest first; the last, scalar, runs everywhere. A frame takes the first supported path
// whose plan leaves it to vector code: the 4-byte kernels pass every other pixel size on, and
// a path whose runs would be shorter than its chunks passes the frame to narrower chunks.
extern const ColumnPath kColumnPaths[];
extern const size_t kColumnPathCount;

// Plans the frame for the path and answers the kernel for the plan. Only for a supported path.
ColumnKernel PrepareColumns(const ColumnPath& path, ColumnPlan* plan, int32_t width, int32_t pixelBytes,
                            int32_t size);

// The fastest supported path, planned for the frame.
ColumnKernel SelectColumnKernel(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size);
// The same over another list of paths, best first, whose last runs everywhere: how tests see
// the choice on a CPU without one feature or another.
ColumnKernel SelectColumnKernelFrom(const ColumnPath* paths, size_t count, ColumnPlan* plan, int32_t width,
                                    int32_t pixelBytes, int32_t size);

// Whether the plan that PrepareColumns made leaves the frame's bands to the path's chunks.
bool PlanUsesChunks(const ColumnPlan& plan);

// The kernels of each path (columns_scalar.cpp, columns_sse2.cpp, columns_ssse3.cpp,
// columns_avx512.cpp, columns_vbmi.cpp).
void ScalarColumnsRow(const ColumnPlan& plan, const uint8_t* src, uint8_t* dst);
ColumnKernel Sse2DwordColumnKernel(ColumnMode mode);
ColumnKernel Ssse3ColumnKernel(ColumnMode mode);
ColumnKernel Avx512DwordColumnKernel(ColumnMode mode);
ColumnKernel VbmiColumnKernel(ColumnMode mode);
// The WebAssembly SIMD module's (columns_wasm_simd.cpp, columns_wasm_shuffle.cpp).
ColumnKernel WasmDwordColumnKernel(ColumnMode mode);
ColumnKernel WasmSimdColumnKernel(ColumnMode mode);
ColumnKernel WasmDwordBandsColumnKernel(ColumnMode mode);
ColumnKernel WasmRgbBandsColumnKernel(ColumnMode mode);
ColumnKernel WasmDwordPairsColumnKernel(ColumnMode mode);
ColumnKernel WasmRgbPairsColumnKernel(ColumnMode mode);
