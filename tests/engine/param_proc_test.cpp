// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// MirrorParamProc: interpolation to the bit, and the block operations the host relies on.
#include <gtest/gtest.h>

#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "effect/param_block.h"
#include "engine/test_heap.h"

// In the records' own namespace, where GoogleTest's comparisons look for it.
bool operator==(const ParamBlock& x, const ParamBlock& y) {
    return x.direction == y.direction && x.mirrorSize == y.mirrorSize;
}
std::ostream& operator<<(std::ostream& out, const ParamBlock& b) {
    return out << "{" << b.direction << ", " << b.mirrorSize << "}";
}

namespace {

constexpr ParamBlock kUntouched = {0x5A5A5A5A, 0x5A5A5A5A};

struct KeyPair {
    ParamBlock a, b;
    Key keyA, keyB;
    KeyPair(uint32_t timeA, ParamBlock blockA, uint32_t timeB, ParamBlock blockB)
        : a(blockA), b(blockB), keyA{timeA, &a}, keyB{timeB, &b} {}

    // Options at t, or kUntouched where nothing was written; the result through `result`.
    ParamBlock At(uint32_t t, int* result = nullptr, unsigned operation = kParamInterpolate) {
        ParamBlock target = kUntouched;
        ParamBlock* pointer = &target;
        const int r = MirrorParamProc(operation, t, &pointer, &keyA, &keyB);
        if (result) *result = r;
        return target;
    }
};

struct InterpolationExample {
    uint32_t timeA;
    ParamBlock a;
    uint32_t timeB;
    ParamBlock b;
    std::vector<int32_t> sizes;       // at timeA, timeA + 1, ..., timeB
};

TEST(Interpolation, WorkedExamples) {
    const InterpolationExample examples[] = {
        {0, {0, 10}, 9, {0, 70}, {10, 17, 23, 30, 37, 43, 50, 57, 63, 70}},
        {0, {1, 70}, 9, {0, 10}, {70, 64, 58, 51, 44, 38, 31, 24, 18, 10}},
        {0, {0, 6}, 10, {0, 10}, {6, 6, 7, 7, 8, 8, 8, 9, 9, 10, 10}},
        {0, {0, 10}, 10, {0, 6}, {10, 10, 10, 10, 9, 9, 9, 8, 8, 7, 6}},
    };
    for (const InterpolationExample& e : examples) {
        KeyPair keys(e.timeA, e.a, e.timeB, e.b);
        for (uint32_t t = e.timeA; t <= e.timeB; ++t) {
            int result = 0;
            const ParamBlock at = keys.At(t, &result);
            EXPECT_EQ(result, 1);
            EXPECT_EQ(at.mirrorSize, e.sizes[t - e.timeA]) << "t " << t << " from size " << e.a.mirrorSize;
            EXPECT_EQ(at.direction, t == e.timeB ? e.b.direction : e.a.direction) << "t " << t;
        }
    }
}

// The falling size lags by one (0.5 added before truncating toward zero); rising rounds.
TEST(Interpolation, RoundingAtTheEnds) {
    struct Point {
        int32_t from, to;
        uint32_t t;
        int32_t size;
    };
    const Point points[] = {
        {100, 2, 1, 100}, {100, 2, 2, 99}, {100, 2, 99, 4}, {100, 2, 100, 2},
        {2, 100, 1, 3},   {2, 100, 50, 51}, {2, 100, 99, 99},
    };
    for (const Point& p : points) {
        KeyPair keys(0, {0, p.from}, 100, {0, p.to});
        EXPECT_EQ(keys.At(p.t).mirrorSize, p.size) << p.from << " to " << p.to << " at " << p.t;
    }
}

// IEEE double to the bit: 7/10 x -85 rounds to just above -59.5 in double, so the step is
// -58; x87 extended precision would reach -59.5 and give -59.
TEST(Interpolation, DoublePrecisionStep) {
    KeyPair keys(0, {0, 50}, 10, {0, -35});
    EXPECT_EQ(keys.At(7).mirrorSize, 50 - 58);
}

#if defined(__SSE2__)
// A host may leave any SSE rounding mode and any sticky flags set: the sizes must be those of
// round-to-nearest, and the host must get its control word back as it was, flags and all.
class HostRoundingMode : public testing::Test {
  protected:
    static constexpr uint32_t kNearest = 0x1F80;  // the default: round to nearest, all masked
    static constexpr uint32_t kRoundingBits = 0x6000;
    struct Mode {
        const char* name;
        uint32_t mxcsr;
    };
    // Each other mode, once with clean flags and once with the inexact and underflow flags
    // already raised, as a host might leave them.
    static std::vector<Mode> OtherModes() {
        std::vector<Mode> modes;
        for (const Mode& m : {Mode{"down", 0x2000}, Mode{"up", 0x4000}, Mode{"toward zero", 0x6000}}) {
            modes.push_back({m.name, (kNearest & ~kRoundingBits) | m.mxcsr});
            modes.push_back({m.name, (kNearest & ~kRoundingBits) | m.mxcsr | 0x0030});  // PE, UE set
        }
        return modes;
    }

    // Runs `body` under `mxcsr` and answers what MXCSR held when it returned; GoogleTest
    // itself runs only under the default.
    template <typename Body>
    static uint32_t Under(uint32_t mxcsr, Body body) {
        _mm_setcsr(mxcsr);
        body();
        const uint32_t after = _mm_getcsr();
        _mm_setcsr(kNearest);
        return after;
    }

    void TearDown() override { _mm_setcsr(kNearest); }
};

TEST_F(HostRoundingMode, DescribedStepStaysAndTheHostsModeComesBack) {
    for (const Mode& mode : OtherModes()) {
        KeyPair keys(0, {0, 50}, 10, {0, -35});
        ParamBlock at = kUntouched;
        const uint32_t after = Under(mode.mxcsr, [&] { at = keys.At(7); });
        EXPECT_EQ(at.mirrorSize, -8) << "round " << mode.name;
        EXPECT_EQ(after, mode.mxcsr) << std::hex << "round " << mode.name << ": MXCSR 0x" << after;
    }
}

// Every pair of sizes the dialog allows, every time inside two spans: the same sizes as under
// round-to-nearest, to the bit.
TEST_F(HostRoundingMode, SweepMatchesRoundToNearest) {
    auto sweep = [] {
        std::vector<int32_t> sizes;
        for (uint32_t span : {10u, 29u})
            for (int32_t from = 2; from <= 100; ++from)
                for (int32_t to = 2; to <= 100; ++to) {
                    KeyPair keys(0, {0, from}, span, {0, to});
                    for (uint32_t t = 1; t < span; ++t) sizes.push_back(keys.At(t).mirrorSize);
                }
        return sizes;
    };
    std::vector<int32_t> nearest;
    Under(kNearest, [&] { nearest = sweep(); });
    for (const Mode& mode : OtherModes()) {
        std::vector<int32_t> sizes;
        const uint32_t after = Under(mode.mxcsr, [&] { sizes = sweep(); });
        ASSERT_EQ(sizes.size(), nearest.size());
        size_t differences = 0;
        for (size_t i = 0; i < sizes.size(); ++i) differences += sizes[i] != nearest[i];
        EXPECT_EQ(differences, 0u) << "round " << mode.name << ": of " << sizes.size() << " sizes";
        EXPECT_EQ(after, mode.mxcsr) << std::hex << "round " << mode.name << ": MXCSR 0x" << after;
    }
}
#endif

TEST(Interpolation, KeysSharingOneTime) {
    KeyPair keys(5, {1, 20}, 5, {0, 80});
    int result = -1;
    EXPECT_EQ(keys.At(6, &result), kUntouched);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(keys.At(5, &result), keys.a);
    EXPECT_EQ(result, 1);
}

// At keyA's time keyB is never looked at, so it need not be a key at all.
TEST(Interpolation, AtKeyATimeIgnoresKeyB) {
    ParamBlock a = {1, 33};
    Key keyA = {7, &a};
    ParamBlock target = kUntouched;
    ParamBlock* pointer = &target;
    EXPECT_EQ(MirrorParamProc(kParamInterpolate, 7, &pointer, &keyA, nullptr), 1);
    EXPECT_EQ(target, a);
}

// Outside the interval the nearer key's options, never sizes unrelated to both keys.
TEST(Interpolation, OutsideTheInterval) {
    KeyPair keys(10, {1, 20}, 20, {0, 80});
    EXPECT_EQ(keys.At(3), keys.a);
    EXPECT_EQ(keys.At(25), keys.b);
    EXPECT_EQ(keys.At(0xFFFFFFFFu), keys.b);  // times compare unsigned
    KeyPair reversed(20, {1, 20}, 10, {0, 80});
    EXPECT_EQ(reversed.At(15), reversed.a);
    EXPECT_EQ(reversed.At(25), reversed.a);
}

TEST(ParamOperations, OnlyTheLowSixteenBitsSelect) {
    KeyPair keys(0, {1, 10}, 10, {0, 30});
    EXPECT_EQ(keys.At(5, nullptr, 1u << 16).mirrorSize, 20);  // interpolate
    EXPECT_EQ(keys.At(5, nullptr, 3u + (1u << 30)), keys.a);  // copy
    for (unsigned operation : {4u, 0xFFFFu, 0x7u + (1u << 20)}) {
        ParamBlock target = kUntouched;
        ParamBlock* pointer = &target;
        EXPECT_EQ(MirrorParamProc(operation, 5, &pointer, &keys.keyA, &keys.keyB), 1);
        EXPECT_EQ(pointer, &target) << operation;
        EXPECT_EQ(target, kUntouched) << operation;
    }
}

TEST(ParamOperations, CopyIgnoresTimeAndKeyB) {
    ParamBlock a = {-3, 77};
    Key keyA = {1000, &a};
    ParamBlock target = kUntouched;
    ParamBlock* pointer = &target;
    EXPECT_EQ(MirrorParamProc(kParamCopy, 5, &pointer, &keyA, nullptr), 1);
    EXPECT_EQ(target, a);
}

TEST(ParamOperations, AllocateAndFree) {
    const long before = test_heap::LiveBlocks();
    ParamBlock* block = nullptr;
    ASSERT_EQ(MirrorParamProc(kParamAllocate, 0, &block, nullptr, nullptr), 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->direction, 0);
    EXPECT_EQ(block->mirrorSize, 0);
    EXPECT_EQ(test_heap::LiveBlocks(), before + 1);

    ParamBlock* const freed = block;
    EXPECT_EQ(MirrorParamProc(kParamFree, 0, &block, nullptr, nullptr), 1);
    EXPECT_EQ(block, freed);  // clearing it is the caller's business
    EXPECT_EQ(test_heap::LiveBlocks(), before);

    ParamBlock* none = nullptr;
    EXPECT_EQ(MirrorParamProc(kParamFree, 0, &none, nullptr, nullptr), 1);
    EXPECT_EQ(test_heap::LiveBlocks(), before);
}

TEST(ParamOperations, FailedAllocation) {
    test_heap::ScopedFailure noMemory(1);
    ParamBlock dummy;
    ParamBlock* block = &dummy;
    EXPECT_EQ(MirrorParamProc(kParamAllocate, 0, &block, nullptr, nullptr), 0);
    EXPECT_EQ(block, nullptr);
}

}  // namespace
