// Which column kernel a frame runs: the first path of the list that this CPU supports. The
// check reads what the runtime found at start-up; nothing is kept here between frames.
#include "column_kernels.h"

namespace {

bool HasVbmi() {
    __builtin_cpu_init();
    // The permute needs VBMI; the loads and stores AVX-512F, which also means the OS saves
    // the 512-bit state (the runtime checks XCR0 before it reports either).
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vbmi");
}

bool HasSsse3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

bool Always() { return true; }

ColumnKernel ScalarKernel(ColumnMode) { return ScalarColumnsRow; }

}  // namespace

const ColumnPath kColumnPaths[] = {
    {"vbmi", 64, HasVbmi, VbmiColumnKernel},
    {"ssse3", 16, HasSsse3, Ssse3ColumnKernel},
    {"scalar", 0, Always, ScalarKernel},
};
const size_t kColumnPathCount = sizeof(kColumnPaths) / sizeof(kColumnPaths[0]);

ColumnKernel PrepareColumns(const ColumnPath& path, ColumnPlan* plan, int32_t width, int32_t pixelBytes,
                            int32_t size) {
    if (path.chunkBytes == 0)
        PlanScalar(plan, width, pixelBytes, size);
    else
        PlanColumns(plan, width, pixelBytes, size, path.chunkBytes);
    return path.kernelFor(plan->mode);
}

ColumnKernel SelectColumnKernel(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size) {
    for (size_t i = 0; i + 1 < kColumnPathCount; ++i)
        if (kColumnPaths[i].supported()) return PrepareColumns(kColumnPaths[i], plan, width, pixelBytes, size);
    return PrepareColumns(kColumnPaths[kColumnPathCount - 1], plan, width, pixelBytes, size);
}
