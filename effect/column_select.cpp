// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A frame's column kernel from a build's list of paths (column_dispatch*.cpp): the first path
// this machine supports whose plan takes the frame in chunks, else the last, the scalar one.
#include "column_kernels.h"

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
    return SelectColumnKernelFrom(kColumnPaths, kColumnPathCount, plan, width, pixelBytes, size);
}

ColumnKernel SelectColumnKernelFrom(const ColumnPath* paths, size_t count, ColumnPlan* plan, int32_t width,
                                    int32_t pixelBytes, int32_t size) {
    for (size_t i = 0; i + 1 < count; ++i) {
        if (!paths[i].supported()) continue;
        if (paths[i].pixelBytes != 0 && paths[i].pixelBytes != pixelBytes) continue;
        if (paths[i].bandSize != 0 && paths[i].bandSize != size) continue;
        const ColumnKernel kernel = PrepareColumns(paths[i], plan, width, pixelBytes, size);
        if (PlanUsesChunks(*plan)) return kernel;
    }
    return PrepareColumns(paths[count - 1], plan, width, pixelBytes, size);
}
