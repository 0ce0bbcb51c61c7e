// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The parameter callback the module hands to the host library: block operations, the rules of
// interpolation every module shares, operation codes it must ignore.
#include <cstring>

#include "host/kmxhost/counted.h"
#include "frames.h"
#include "validate.h"

namespace {

// Repeatable filler: the same seed gives the same words, so a check can call this again to learn
// what a block held instead of keeping a copy. Each word is the seed of the next, modulo 2^32;
// seed 1 starts with 1664525 + 1013904223 = 1015568748. Bytes round up to whole words, as in
// OptionBlock.
std::vector<uint32_t> Words(uint32_t bytes, uint32_t seed) {
    std::vector<uint32_t> words((bytes + 3) / 4);
    for (uint32_t& w : words) w = seed = seed * 1664525u + 1013904223u;
    return words;
}

// A zero-filled block of paramSize bytes, from the global heap and locked, as hosts free it.
bool IsLockedGlobalBlock(const void* block, uint32_t bytes) {
    // GlobalHandle gives null for an address that is no global block. Fixed memory has a lock
    // count of 0, so only a movable block that is locked passes. GlobalSize may exceed the size
    // asked for, hence "at least" and a zero test that stops at bytes.
    HGLOBAL handle = GlobalHandle(block);
    if (!handle || (GlobalFlags(handle) & GMEM_LOCKCOUNT) == 0 || GlobalSize(handle) < bytes) return false;
    for (uint32_t i = 0; i < bytes; ++i)
        if (static_cast<const uint8_t*>(block)[i] != 0) return false;
    return true;
}

}  // namespace

// Counts of live blocks are compared with liveBefore, as the module may already hold blocks of its
// own when this starts.
void CheckParamCallback(ModuleUnderTest* m, Report* report) {
    ParamProc proc = m->paramProc;
    if (!proc) {
        report->Skip("parameter callback", "the module handed none to the host library");
        return;
    }
    BlockWatch& blocks = *m->blocks;
    const uint32_t size = m->paramSize;
    const long liveBefore = blocks.Live();

    ParamBlock* block = nullptr;
    const int allocated = proc(kParamAllocate, 0, &block, nullptr, nullptr);
    report->Check("allocate: answers 1 with a zero-filled block of paramSize bytes, locked, from the global heap",
                  allocated == 1 && block && IsLockedGlobalBlock(block, size), Format("result %d", allocated));
    report->Check("allocate: the block is one of the module's global blocks", blocks.Live() == liveBefore + 1,
                  Counted(blocks.Live() - liveBefore, "block") + " live");
    if (block) {
        // The address is kept only to compare the pointer afterwards; the released memory is not
        // read.
        ParamBlock* const freed = block;
        const int r = proc(kParamFree, 0, &block, nullptr, nullptr);
        report->Check("free: answers 1, releases the block and leaves its address in the target",
                      r == 1 && block == freed && blocks.Live() == liveBefore, Format("result %d", r));
    }
    ParamBlock* none = nullptr;
    report->Check("free: with 0 in the target answers 1 and does nothing",
                  proc(kParamFree, 0, &none, nullptr, nullptr) == 1 && blocks.Live() == liveBefore);

    // The target starts out non-null, so a module that fails without storing 0 is noticed. Setting
    // the count back to 0 keeps a failure that was not used up from hitting a later allocation.
    blocks.FailNextAllocations(1);
    ParamBlock* failed = reinterpret_cast<ParamBlock*>(&none);
    const int failure = proc(kParamAllocate, 0, &failed, nullptr, nullptr);
    blocks.FailNextAllocations(0);
    report->Check("allocate without memory: answers 0 and stores 0 in the target", failure == 0 && failed == nullptr,
                  Format("result %d", failure));

    OptionBlock a(size, Words(size, 1)), b(size, Words(size, 2));
    Key keyA = {100, a.Get()}, keyB = {200, b.Get()};
    // Runs one operation on a fresh target filled from seed 3. The target's words come back only
    // if the pointer, the guards and both key blocks are unchanged; otherwise an empty vector
    // does, which equals no expected block. A null second key proves that keyB is not read, since
    // reading through it would fault.
    const auto run = [&](unsigned operation, unsigned t, Key* second, int* result) {
        OptionBlock target(size, Words(size, 3));
        ParamBlock* pointer = target.Get();
        *result = proc(operation, t, &pointer, &keyA, second);
        const bool clean = pointer == target.Get() && target.GuardsIntact() && a.Words() == Words(size, 1) &&
                           b.Words() == Words(size, 2);
        return clean ? target.Words() : std::vector<uint32_t>();
    };
    int r = 0;
    report->Check("copy: answers 1 with keyA's block exactly, reading neither the time nor keyB",
                  run(kParamCopy, 12345, nullptr, &r) == a.Words() && r == 1);
    // 0x00010003 and 0x40000003 both have 3 in the low half, the copy. 0xFFFF0000 has 0 there, and
    // time 100 is keyA's, so interpolation gives keyA's block without needing a keyB.
    bool ignored = run(0x00010003u, 0, nullptr, &r) == a.Words() && r == 1;
    ignored = ignored && run(0x40000003u, 0, nullptr, &r) == a.Words() && r == 1;
    ignored = ignored && run(0xFFFF0000u, 100, nullptr, &r) == a.Words() && r == 1;
    report->Check("operations: the high 16 bits are ignored (0x10003 and 0x40000003 copy, 0xFFFF0000 interpolates)", ignored);
    bool unknown = true;
    // Time 150 lies between the keys, so an operation wrongly taken for interpolation would
    // overwrite the seed 3 words. The last two codes come down to 4 and 0xFFFE once the high half
    // is dropped.
    for (unsigned operation : {4u, 5u, 16u, 255u, 0x7FFFu, 0xFFFFu, 0x12340004u, 0x8000FFFEu})
        unknown = unknown && run(operation, 150, &keyB, &r) == Words(size, 3) && r == 1;
    report->Check("operations 4 to 65535: answer 1 and write nothing", unknown);

    report->Check("interpolate: at keyA's time, keyA's block, keyB not read",
                  run(kParamInterpolate, 100, nullptr, &r) == a.Words() && r == 1);
    report->Check("interpolate: at keyB's time, keyB's block", run(kParamInterpolate, 200, &keyB, &r) == b.Words() && r == 1);
    // Both keys now stand at 100, which leaves an interval of 0 to divide by. Time 101 matches
    // neither key, so no block can simply be copied.
    keyB.time = 100;
    const std::vector<uint32_t> shared = run(kParamInterpolate, 101, &keyB, &r);
    report->Check("interpolate: keys sharing one time, another time answers 0 and writes nothing",
                  shared == Words(size, 3) && r == 0, Format("result %d", r));
    keyB.time = 200;

    // Blocks round the host's way: allocate, copy a key in, copy it on, interpolate, free.
    const long takenBefore = blocks.Taken();
    bool intact = true;
    const int kRoundTrips = 1000;
    for (int i = 0; i < kRoundTrips && intact; ++i) {
        ParamBlock *first = nullptr, *second = nullptr;
        proc(kParamAllocate, 0, &first, nullptr, nullptr);
        proc(kParamAllocate, 0, &second, nullptr, nullptr);
        if (!first || !second) {
            intact = false;
            break;
        }
        // Odd rounds copy from a and even ones from b, so contents left over from the round before
        // would not match.
        proc(kParamCopy, 0, &first, i % 2 ? &keyA : &keyB, nullptr);
        Key through = {0, first};
        proc(kParamCopy, 0, &second, &through, nullptr);
        // through stands at time 0 and so does the request, which makes this the exact-time case:
        // first is copied and the null keyB goes unread.
        proc(kParamInterpolate, 0, &second, &through, nullptr);
        const std::vector<uint32_t>& expected = i % 2 ? a.Words() : b.Words();
        intact = std::memcmp(second, expected.data(), size) == 0 && std::memcmp(first, expected.data(), size) == 0;
        proc(kParamFree, 0, &first, nullptr, nullptr);
        proc(kParamFree, 0, &second, nullptr, nullptr);
    }
    // Two blocks a round make 2000 in all. Comparing the number taken as well as the number live
    // catches a module that takes extra blocks and releases them again.
    report->Check(Format("round trips: %d times allocate, copy, copy on, interpolate, free: contents kept, %ld blocks "
                         "taken and all released", kRoundTrips, blocks.Taken() - takenBefore),
                  intact && blocks.Live() == liveBefore && blocks.Taken() - takenBefore == 2 * kRoundTrips &&
                      blocks.ForeignFrees() == 0,
                  Format("%ld still live, %ld foreign frees", blocks.Live() - liveBefore, blocks.ForeignFrees()));
}
