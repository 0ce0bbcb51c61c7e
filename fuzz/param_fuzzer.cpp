// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Sequences of parameter-callback operations with arbitrary operation codes, times and band
// sizes. A small model says what each must do: interpolation to the rules (steps 1 to 3, the
// nearer key outside the interval, and inside it a size within one of the exact rational
// value, equal to it away from a rounding boundary), copies exact, unknown operations writing
// nothing, and every allocated block given back.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstring>

#include "effect/param_block.h"
#include "engine/test_heap.h"
#include "fuzz_check.h"

namespace {

constexpr int kSlots = 4;

// A target block: either one of ours or one the callback allocated.
struct Slot {
    ParamBlock own = {};
    ParamBlock* block = &own;
    bool allocated = false;
};

bool Same(const ParamBlock& x, const ParamBlock& y) { return std::memcmp(&x, &y, sizeof x) == 0; }

uint32_t Time(FuzzedDataProvider& data, uint32_t near) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: return near + data.ConsumeIntegralInRange<uint32_t>(0, 20);
        case 1: return near - data.ConsumeIntegralInRange<uint32_t>(0, 3);
        case 2: return data.PickValueInArray({0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu});
        default: return data.ConsumeIntegral<uint32_t>();
    }
}

int32_t Size(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 2)) {
        case 0: return data.ConsumeIntegralInRange(-5, 140);
        case 1: return data.PickValueInArray({INT32_MIN, INT32_MIN + 1, -1, 0, INT32_MAX - 1, INT32_MAX});
        default: return data.ConsumeIntegral<int32_t>();
    }
}

ParamBlock Block(FuzzedDataProvider& data) {
    const int32_t direction = data.ConsumeBool() ? data.ConsumeIntegralInRange(0, 1) : data.ConsumeIntegral<int32_t>();
    return {direction, Size(data)};
}

unsigned Operation(FuzzedDataProvider& data) {
    if (data.ConsumeBool()) return data.ConsumeIntegral<uint32_t>();
    return data.ConsumeIntegralInRange(0u, 4u) | (data.ConsumeBool() ? data.ConsumeIntegral<uint32_t>() << 16 : 0u);
}

// Inside the interval (keyA's time < t < keyB's time): n = trunc(dt / span * delta + 1/2) in
// exact arithmetic, against the double the callback works in. Double rounding can move n by
// one only when the exact value lies within a hair of an integer boundary.
void CheckInside(uint32_t t, const Key& a, const Key& b, const ParamBlock& got) {
    const uint64_t dt = t - a.time, span = b.time - a.time;
    const int32_t delta = static_cast<int32_t>(static_cast<uint32_t>(b.block->mirrorSize) -
                                               static_cast<uint32_t>(a.block->mirrorSize));
    const __int128 numerator = static_cast<__int128>(2) * dt * delta + span;
    const __int128 denominator = static_cast<__int128>(2) * span;
    const auto exact = static_cast<int64_t>(numerator / denominator);  // truncates toward zero
    __int128 remainder = numerator % denominator;
    if (remainder < 0) remainder = -remainder;
    const bool nearBoundary = remainder * (int64_t{1} << 20) < denominator ||
                              (denominator - remainder) * (int64_t{1} << 20) < denominator;
    const int32_t n = static_cast<int32_t>(static_cast<uint32_t>(got.mirrorSize) -
                                           static_cast<uint32_t>(a.block->mirrorSize));
    FUZZ_CHECK(got.direction == a.block->direction, "inside: direction %d, keyA's %d", got.direction, a.block->direction);
    if (nearBoundary)
        FUZZ_CHECK(n - exact >= -1 && n - exact <= 1, "inside: step %d, exact %lld", n, static_cast<long long>(exact));
    else
        FUZZ_CHECK(n == exact, "inside t=%u keys %u..%u sizes %d..%d: step %d, exact %lld", t, a.time, b.time,
                   a.block->mirrorSize, b.block->mirrorSize, n, static_cast<long long>(exact));
    // Rising sizes stay within [0, delta]; falling ones within [delta + 1, 0]: the falling
    // size never reaches keyB's before keyB's time.
    if (delta > 0) FUZZ_CHECK(n >= 0 && n <= delta, "rising step %d of %d", n, delta);
    if (delta < 0) FUZZ_CHECK(n <= 0 && n >= delta + 1, "falling step %d of %d", n, delta);
    if (delta == 0) FUZZ_CHECK(n == 0, "flat step %d", n);
}

// Interpolation by the rules: the result and the block it must leave.
void CheckInterpolate(uint32_t t, const Key& a, const Key* b, const ParamBlock& before, const ParamBlock& got,
                      int result) {
    const auto expect = [&](const ParamBlock& block, int r, const char* rule) {
        FUZZ_CHECK(result == r && Same(got, block), "%s: result %d block {%d, %d}, expected %d {%d, %d}", rule,
                   result, got.direction, got.mirrorSize, r, block.direction, block.mirrorSize);
    };
    if (t == a.time) return expect(*a.block, 1, "t at keyA");
    if (t == b->time) return expect(*b->block, 1, "t at keyB");
    if (a.time == b->time) return expect(before, 0, "keys sharing one time");
    if (b->time < a.time || t < a.time) return expect(*a.block, 1, "keys out of order or t before keyA");
    if (t > b->time) return expect(*b->block, 1, "t after keyB");
    FUZZ_CHECK(result == 1, "inside: result %d", result);
    CheckInside(t, a, *b, got);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const long liveBefore = test_heap::LiveBlocks();
    Slot slots[kSlots];

    while (data.remaining_bytes() > 0) {
        const unsigned operation = Operation(data);
        Slot& slot = slots[data.ConsumeIntegralInRange(0, kSlots - 1)];
        ParamBlock blockA = Block(data), blockB = Block(data);
        Key keyA = {Time(data, 0), &blockA};
        Key keyB = {Time(data, keyA.time), &blockB};
        const uint32_t t = data.ConsumeBool() ? Time(data, keyA.time) : Time(data, keyB.time);
        const ParamBlock keptA = blockA, keptB = blockB;
        const bool failAllocation = data.ConsumeIntegralInRange(0, 7) == 0;

        ParamBlock* target = slot.block;
        const ParamBlock before = *slot.block;
        const unsigned selector = operation & 0xFFFFu;
        // keyB is not looked at when t is keyA's time, so a host may pass no key there.
        Key* passedB = selector == kParamInterpolate && t == keyA.time && data.ConsumeBool() ? nullptr : &keyB;
        if (selector == kParamFree && !slot.allocated) target = nullptr;  // freeing nothing
        ParamBlock* scratch = nullptr;
        ParamBlock** targetAddress = selector == kParamAllocate && slot.allocated ? &scratch : &target;
        ParamBlock* const passedTarget = *targetAddress;
        const long live = test_heap::LiveBlocks();

        int result;
        {
            test_heap::ScopedFailure failure(failAllocation ? 1 : 0);
            result = MirrorParamProc(operation, t, targetAddress, &keyA, passedB);
        }

        FUZZ_CHECK(Same(blockA, keptA) && Same(blockB, keptB), "operation 0x%x wrote into a key's block", operation);
        switch (selector) {
            case kParamInterpolate:
                CheckInterpolate(t, keyA, passedB, before, *slot.block, result);
                break;
            case kParamAllocate:
                if (failAllocation) {
                    FUZZ_CHECK(result == 0 && *targetAddress == nullptr, "failed allocation: result %d", result);
                    break;
                }
                FUZZ_CHECK(result == 1 && *targetAddress != nullptr, "allocation: result %d", result);
                FUZZ_CHECK((*targetAddress)->direction == 0 && (*targetAddress)->mirrorSize == 0, "allocation not zero-filled");
                FUZZ_CHECK(test_heap::LiveBlocks() == live + 1, "allocation took %ld blocks", test_heap::LiveBlocks() - live);
                if (targetAddress == &scratch) {
                    MirrorParamProc(kParamFree, 0, &scratch, nullptr, nullptr);
                } else {
                    slot.block = target;
                    slot.allocated = true;
                }
                break;
            case kParamFree:
                FUZZ_CHECK(result == 1, "free: result %d", result);
                FUZZ_CHECK(target == passedTarget, "free changed the target pointer");
                FUZZ_CHECK(test_heap::LiveBlocks() == live - (slot.allocated ? 1 : 0), "free released %ld blocks",
                           live - test_heap::LiveBlocks());
                if (slot.allocated) {
                    slot.block = &slot.own;
                    slot.allocated = false;
                }
                break;
            case kParamCopy:
                FUZZ_CHECK(result == 1 && Same(*slot.block, keptA), "copy: result %d", result);
                break;
            default:
                FUZZ_CHECK(result == 1, "operation 0x%x: result %d", operation, result);
                FUZZ_CHECK(*targetAddress == passedTarget && Same(*slot.block, before),
                           "operation 0x%x wrote", operation);
                break;
        }
        if (selector != kParamAllocate && selector != kParamFree)
            FUZZ_CHECK(test_heap::LiveBlocks() == live, "operation 0x%x changed the heap", operation);
    }

    for (Slot& slot : slots)
        if (slot.allocated) MirrorParamProc(kParamFree, 0, &slot.block, nullptr, nullptr);
    FUZZ_CHECK(test_heap::LiveBlocks() == liveBefore, "%ld blocks left", test_heap::LiveBlocks() - liveBefore);
    return 0;
}
