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
    {"wasm_dwords", 16, Always, WasmDwordColumnKernel, 4, true},
    {"wasm_simd128", 16, Always, WasmSimdColumnKernel, 1, false},
#endif
    {"scalar", 0, Always, ScalarKernel, 1, false},
};
const size_t kColumnPathCount = sizeof(kColumnPaths) / sizeof(kColumnPaths[0]);

ColumnKernel PrepareColumns(const ColumnPath& path, ColumnPlan* plan, int32_t width, int32_t pixelBytes,
                            int32_t size) {
    if (path.chunkBytes == 0)
        PlanScalar(plan, width, pixelBytes, size);
    else if (path.runsOnly)
        PlanRuns(plan, width, pixelBytes, size, path.chunkBytes, path.unitBytes);
    else
        PlanColumns(plan, width, pixelBytes, size, path.chunkBytes, path.unitBytes);
    return path.kernelFor(plan->mode);
}

bool PlanUsesChunks(const ColumnPlan& plan) {
    if (plan.mode == ColumnMode::kPeriodic) return true;
    return plan.mode == ColumnMode::kRuns && plan.bandPixels >= plan.minRun;
}

ColumnKernel SelectColumnKernel(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size) {
    for (size_t i = 0; i + 1 < kColumnPathCount; ++i) {
        const ColumnKernel kernel = PrepareColumns(kColumnPaths[i], plan, width, pixelBytes, size);
        if (PlanUsesChunks(*plan)) return kernel;
    }
    return PrepareColumns(kColumnPaths[kColumnPathCount - 1], plan, width, pixelBytes, size);
}
