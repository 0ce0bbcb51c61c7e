// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The column paths of the x86 builds, best first, each with its CPU check. The checks read
// what the runtime found at start-up; nothing is kept here between frames.
#include "column_kernels.h"

namespace {

bool HasVbmi() {
    __builtin_cpu_init();
    // The permute needs VBMI; the loads and stores AVX-512F, which also means the OS saves
    // the 512-bit state (the runtime checks XCR0 before it reports either).
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vbmi");
}

// The runtime answers true for AVX-512F only where the OS saves the 512-bit state too.
bool HasAvx512f() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

bool HasSsse3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}

bool Always() { return true; }

ColumnKernel ScalarKernel(ColumnMode) { return ScalarColumnsRow; }

}  // namespace

// SSE2 is the baseline of both builds (the 32-bit one is compiled with -msse2), so its path
// needs no check.
const ColumnPath kColumnPaths[] = {
    {"avx512_dwords", 64, HasAvx512f, Avx512DwordColumnKernel, 4, false},
    {"vbmi", 64, HasVbmi, VbmiColumnKernel, 1, false},
    {"sse2_dwords", 16, Always, Sse2DwordColumnKernel, 4, true},
    {"ssse3", 16, HasSsse3, Ssse3ColumnKernel, 1, false},
    {"scalar", 0, Always, ScalarKernel, 1, false},
};
const size_t kColumnPathCount = sizeof(kColumnPaths) / sizeof(kColumnPaths[0]);
