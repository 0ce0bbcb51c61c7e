// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Random sequences of parameter-callback operations, reached as the host library reaches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "hosted_module.h"
#include "random_calls.h"

namespace {

// The parameter callback as the host library calls it, and with operation codes it never
// sends: allocations (some failing), frees, copies, interpolations by the rules, and codes
// that must write nothing.
TEST(RandomSequences, ParamProcOperations) {
    HostedModule hosted;
    std::string error;
    ASSERT_TRUE(hosted.Load(&error)) << error;
    BlockWatch& blocks = *hosted.blocks;
    // Blocks the module already holds after loading are the baseline; the counts below are
    // measured from it.
    const long liveBefore = blocks.Live();
    Random random(12);
    // A slot lends its own block as the target until an allocation fills it, so writes go both to
    // the test's memory and to the module's.
    struct Slot {
        ParamBlock own = {};
        ParamBlock* block = nullptr;  // one the callback allocated, or null
    } slots[6];
    long allocations = 0, failures = 0;

    for (int step = 0; step < kSteps; ++step) {
        Slot& slot = slots[random.Pick(0, 5)];
        const unsigned low = random.OneIn(5) ? random.Pick(4, 0xFFFF) : random.Pick(0, 3);
        // A third of the steps put noise in the upper half. The checks go by the low word alone,
        // so 0x00050002 must act just as 2 does.
        const unsigned operation = low | (random.OneIn(3) ? random.Word() << 16 : 0u);
        ParamBlock blockA = {random.Pick(-1, 2), random.Size()}, blockB = {random.Pick(-1, 2), random.Size()};
        Key keyA = {static_cast<uint32_t>(random.Pick(0, 20)), &blockA};
        // Times are unsigned. From 10, a pick of -3 puts keyB earlier, at 7; from 1 it wraps to
        // 0xFFFFFFFE, and keyB counts as far later.
        Key keyB = {keyA.time + random.Pick(-3, 20), &blockB};
        const uint32_t t = random.OneIn(10) ? random.Word() : random.Pick(0, 40);
        const ParamBlock keptA = blockA, keptB = blockB;
        ParamBlock* target = slot.block ? slot.block : &slot.own;
        if (low == kParamFree) target = slot.block;                      // frees only what it allocated
        ParamBlock* scratch = nullptr;
        ParamBlock** targetAddress = low == kParamAllocate ? &scratch : &target;
        // Kept from before the call, since the callback can change the pointer. After a free it
        // serves for comparing addresses and must not be read through.
        ParamBlock* const passed = *targetAddress;
        const ParamBlock before = passed ? *passed : ParamBlock{};
        const bool failAllocation = low == kParamAllocate && random.OneIn(6);
        if (failAllocation) blocks.FailNextAllocations(1);

        const int result = hosted.paramProc(operation, t, targetAddress, &keyA, &keyB);
        // Withdraws a failure that was not used up, so that it cannot hit an allocation in a later
        // step.
        blocks.FailNextAllocations(0);
        SCOPED_TRACE(testing::Message() << "step " << step << ", operation 0x" << std::hex << operation);
        ASSERT_EQ(std::memcmp(&blockA, &keptA, 8), 0);
        ASSERT_EQ(std::memcmp(&blockB, &keptB, 8), 0);
        switch (low) {
            case kParamInterpolate: {
                const ParamBlock& got = *passed;
                const auto same = [](const ParamBlock& x, const ParamBlock& y) { return std::memcmp(&x, &y, 8) == 0; };
                // keyA's block is due at its own time, before it, and nearly everywhere when the
                // keys are reversed. With keys at 10 and 20, time 5 gives keyA's; with 10 and 8,
                // time 9 does too, but 8 gives keyB's.
                if (t == keyA.time || (keyB.time < keyA.time && t != keyB.time) ||
                    (t < keyA.time && keyA.time != keyB.time && t != keyB.time)) {
                    ASSERT_EQ(result, 1);
                    ASSERT_TRUE(same(got, keptA));
                } else if (t == keyB.time || (t > keyB.time && keyA.time != keyB.time)) {
                    ASSERT_EQ(result, 1);
                    ASSERT_TRUE(same(got, keptB));
                } else if (keyA.time == keyB.time) {
                    ASSERT_EQ(result, 0);
                    ASSERT_TRUE(same(got, before));
                } else {
                    // Inside the interval: between the two sizes when their difference fits.
                    ASSERT_EQ(result, 1);
                    ASSERT_EQ(got.direction, keptA.direction);
                    // Widened to 64 bits so that the subtraction cannot overflow here. Sizes of
                    // -2000000000 and 2000000000 lie 4000000000 apart, more than 32 bits hold, and
                    // then just the result and the direction are checked.
                    const int64_t a = keptA.mirrorSize, b = keptB.mirrorSize;
                    if (b - a >= INT32_MIN && b - a <= INT32_MAX) {
                        ASSERT_GE(got.mirrorSize, std::min(a, b));
                        ASSERT_LE(got.mirrorSize, std::max(a, b));
                        // Falling from 10 to 5, every time before keyB's must give 6 to 10.
                        if (b < a) {
                            ASSERT_GT(got.mirrorSize, b);  // a falling size never reaches keyB's early
                        }
                    }
                }
                break;
            }
            case kParamAllocate:
                ++allocations;
                if (failAllocation) {
                    ++failures;
                    ASSERT_EQ(result, 0);
                    ASSERT_EQ(scratch, nullptr);
                    break;
                }
                ASSERT_EQ(result, 1);
                ASSERT_NE(scratch, nullptr);
                ASSERT_EQ(scratch->direction, 0);
                ASSERT_EQ(scratch->mirrorSize, 0);
                // A slot keeps at most one block, which the count of held blocks after the switch
                // relies on.
                if (slot.block) {
                    // The slot already holds one: this one goes straight back.
                    ASSERT_EQ(hosted.paramProc(kParamFree, 0, &scratch, nullptr, nullptr), 1);
                } else {
                    slot.block = scratch;
                }
                break;
            // An empty slot passes a null block here, and that must be answered with 1 as well.
            // After a real free the slot has to forget its block, or a later step would hand out
            // released memory.
            case kParamFree:
                ASSERT_EQ(result, 1);
                ASSERT_EQ(target, passed);  // clearing it is the caller's business
                slot.block = nullptr;
                break;
            case kParamCopy:
                ASSERT_EQ(result, 1);
                ASSERT_EQ(std::memcmp(passed, &keptA, 8), 0);
                break;
            default:
                ASSERT_EQ(result, 1);
                ASSERT_EQ(*targetAddress, passed);
                ASSERT_EQ(std::memcmp(passed, &before, 8), 0);
                break;
        }
        // Checked after every step, so a leaked or doubly released block shows up at the operation
        // that caused it.
        long held = 0;
        for (const Slot& s : slots) held += s.block ? 1 : 0;
        ASSERT_EQ(blocks.Live(), liveBefore + held);
        if (step % kValidateEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectHeapsValid(step));
        }
    }
    // Blocks still held by slots go back first; a live count above the baseline after that would
    // mean a leak.
    for (Slot& slot : slots)
        if (slot.block) hosted.paramProc(kParamFree, 0, &slot.block, nullptr, nullptr);
    EXPECT_EQ(blocks.Live(), liveBefore);
    EXPECT_EQ(blocks.ForeignFrees(), 0);
    std::printf("stress: %d parameter-callback operations, %ld allocations (%ld failed on purpose); blocks taken %ld, "
                "released %ld\n", kSteps, allocations, failures, blocks.Taken(), blocks.Released());
}

}  // namespace
