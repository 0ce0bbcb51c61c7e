// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// MirrorParamProc: allocates, frees, copies and interpolates option blocks for the host.
#include <cstring>

#include "global_heap.h"
#include "param_block.h"

const ParamBlock kFirstKeyDefaults = {0, 10};
const ParamBlock kLaterKeyDefaults = {0, 70};

namespace {

void CopyBlock(ParamBlock* target, const ParamBlock* source) {
    std::memmove(target, source, sizeof(ParamBlock));
}

// (dt / span) x delta + 0.5, truncated, under the SSE default control word whatever the host
// left set: under round-down or round-up some steps come out one lower or higher (50 -> -35
// over 10 at step 7 would give -9, not -8). The host's mode and flags are put back after.
// The compiler does not see MXCSR as an input of the arithmetic, so the operands pass through
// the asm that sets it and the result through the asm that restores it: nothing can be
// computed before the one or after the other.
int32_t SizeStep(uint32_t dt, uint32_t span, int32_t delta) {
    double numerator = dt, denominator = span, factor = delta;  // exact conversions
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
    constexpr uint32_t kDefaultMxcsr = 0x1F80;  // round to nearest, every exception masked
    uint32_t hostMxcsr = 0;
    const uint32_t nearest = kDefaultMxcsr;
    __asm__ volatile("stmxcsr %0" : "=m"(hostMxcsr));
    __asm__ volatile("ldmxcsr %3" : "+x"(numerator), "+x"(denominator), "+x"(factor) : "m"(nearest));
    const int32_t step = static_cast<int32_t>(numerator / denominator * factor + 0.5);
    __asm__ volatile("ldmxcsr %1" : : "r"(step), "m"(hostMxcsr));
    return step;
#else
    return static_cast<int32_t>(numerator / denominator * factor + 0.5);
#endif
}

// The band size moves linearly from keyA's size to keyB's; the direction stays keyA's.
// Adding 0.5 and truncating rounds a rising size to nearest but lets a falling one lag by up
// to one step; hosts have stored key frames with exactly these sizes, so the rounding stays.
int Interpolate(unsigned t, ParamBlock* target, const Key* keyA, const Key* keyB) {
    if (t == keyA->time) {
        CopyBlock(target, keyA->block);
        return 1;
    }
    if (t == keyB->time) {
        CopyBlock(target, keyB->block);
        return 1;
    }
    if (keyA->time == keyB->time) return 0;

    // Outside the interval the unsigned differences would give sizes unrelated to both keys.
    if (keyB->time < keyA->time || t < keyA->time) {
        CopyBlock(target, keyA->block);
        return 1;
    }
    if (t > keyB->time) {
        CopyBlock(target, keyB->block);
        return 1;
    }

    const uint32_t dt = t - keyA->time;
    const uint32_t span = keyB->time - keyA->time;
    const int32_t sizeA = keyA->block->mirrorSize;
    const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(keyB->block->mirrorSize) -
                                               static_cast<uint32_t>(sizeA));
    const int32_t step = SizeStep(dt, span, delta);
    const int32_t direction = keyA->block->direction;
    target->mirrorSize = static_cast<int32_t>(static_cast<uint32_t>(sizeA) + static_cast<uint32_t>(step));
    target->direction = direction;
    return 1;
}

}  // namespace

extern "C" int KMX_CALL MirrorParamProc(unsigned operation, unsigned t, ParamBlock** target,
                                        Key* keyA, Key* keyB) {
    switch (operation & 0xFFFFu) {
        case kParamInterpolate:
            return Interpolate(t, *target, keyA, keyB);
        case kParamAllocate:
            *target = static_cast<ParamBlock*>(GlobalBlockAlloc(sizeof(ParamBlock)));
            return *target ? 1 : 0;
        case kParamFree:
            GlobalBlockFree(*target);
            return 1;
        case kParamCopy:
            CopyBlock(*target, keyA->block);
            return 1;
        default:
            return 1;
    }
}
