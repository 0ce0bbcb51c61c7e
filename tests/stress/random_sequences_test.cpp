// Random sequences of host calls, in legal and illegal orders: kmAction codes on several
// records, the parameter callback's operations, the render procedure's actions. A model of
// each record says what every call must answer and leave; nothing may crash, every block the
// module took must be accounted for, and the heaps stay valid throughout.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "hosted_module.h"
#include "inspect/heap_check.h"
#include "interface/kmx32.h"

namespace {

// Three tests drive a loaded module with seeded random calls and keep a small model of its state
// beside it. Each step picks a record or slot and its inputs, copies what must stay unchanged,
// makes the call and compares the answer, the memory and the live block count with the model. The
// model moves on only after the answer has been checked, so one step's state feeds the next step's
// expectation. A step may arm one failing allocation, which is disarmed right after the call. At
// the end the blocks still held are given back, including tables that a repeated begin dropped
// from their record.
constexpr int kSteps = 4000;
// Steps 0, 25, 50 and so on up to 3975 validate the heaps, which makes 160 checks in a test of
// 4000 steps.
constexpr int kValidateEvery = 25;

// A fixed seed repeats the same calls with the same build. Another standard library or compiler
// may give other calls, because the distributions and the order in which function arguments are
// evaluated are not fixed by the language.
class Random {
public:
    explicit Random(uint32_t seed) : engine_(seed) {}
    // Both ends are included, and lo must not exceed hi.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    bool OneIn(int n) { return Pick(1, n) == 1; }
    // Listing a value twice doubles its chance. The list must not be empty, since Pick would then
    // get the range 0 to -1.
    template <typename T>
    T From(std::initializer_list<T> values) { return *(values.begin() + Pick(0, static_cast<int>(values.size()) - 1)); }
    // Three draws in four lie in 2 to 100. The rest come from eight values outside that range: its
    // neighbours 1 and 101, zero, negatives and both ends of int32_t, where arithmetic on sizes
    // could overflow.
    int32_t Size() { return OneIn(4) ? From({INT32_MIN, -100, -1, 0, 1, 101, 1000, INT32_MAX}) : Pick(2, 100); }
    uint32_t Word() { return std::uniform_int_distribution<uint32_t>()(engine_); }

private:
    std::mt19937 engine_;
};

// An ASSERT leaves only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
// the test as well.
void ExpectHeapsValid(int step) {
    std::string failed;
    ASSERT_TRUE(ValidateProcessHeaps(&failed)) << failed << " at step " << step;
}

// One host record and everything it points at, with what the module must have left in it.
struct HostRecord {
    // Owns the memory behind the record's bitmapInfo, srcBits and dstBits, so a new frame must
    // come with new pointers.
    std::unique_ptr<HostFrame> frame;
    // The record's keySeq points into this member, so a HostRecord must stay where it is once
    // NewKeys has run.
    HostKeys keys;
    ActionRecord record = {};
    int32_t tableRows = 0;  // rows the current tables were made for

    // Leaves record.instance and tableRows alone. A run can therefore meet a frame taller than the
    // one its tables were made for, or one with no width, rows or pixel bytes.
    void NewFrame(Random& random) {
        frame = std::make_unique<HostFrame>(random.Pick(0, 40), random.Pick(0, 30), random.From({0, 1, 3, 3, 4}),
                                            random.OneIn(4), random.Word());
        record.bitmapInfo = &frame->header;
        record.srcBits = frame->src.Bits();
        record.dstBits = frame->dst.Bits();
    }

    // Builds keys in rising time order. The first lies at 0 to 3 and each later one at most 6
    // further on, so five keys end at 27 at the latest, while actions ask for times up to 30 and
    // so also reach past the last key.
    void NewKeys(Random& random) {
        const int count = random.From({0, 1, 2, 3, 5});
        std::vector<uint32_t> times;
        std::vector<ParamBlock> blocks;
        uint32_t time = random.Pick(0, 3);
        for (int i = 0; i < count; ++i) {
            times.push_back(time);
            blocks.push_back({random.From({0, 0, 1, 2, -1}), random.Size()});
            time += random.Pick(0, 6);  // two keys may share one time
        }
        keys.Set(times, blocks);
        // A null sequence and one with a count of 0 are both drawn, and the model treats them
        // alike through hasKeys.
        record.keySeq = random.OneIn(10) ? nullptr : &keys.sequence;
    }
};

// Predicts the answer, the texts, the destination picture and the whole record before each call.
// The one thing it cannot predict is the address of new tables, which it takes over from the
// record after a good begin.
TEST(RandomSequences, ActionCalls) {
    HostedModule hosted;
    std::string error;
    ASSERT_TRUE(hosted.Load(&error)) << error;
    BlockWatch& blocks = *hosted.blocks;
    // These are the only two texts the model expects: one for a begin that gets no memory, one for
    // a frame with more rows than its tables.
    const std::string outOfMemory = hosted.String(2), tooLarge = hosted.String(3);
    Random random(11);
    HostRecord hosts[3];
    for (HostRecord& host : hosts) {
        host.NewFrame(random);
        host.NewKeys(random);
        host.record.messageProc = shown::MessageProc;
    }
    long live = 0;                          // the model's count of the module's blocks
    std::vector<RowTables*> lostTables;     // a second begin loses the first tables
    int counts[8] = {};

    for (int step = 0; step < kSteps; ++step) {
        HostRecord& host = hosts[random.Pick(0, 2)];
        // Frames and keys change independently of begin and end, so they may be replaced in the
        // middle of a run.
        if (random.OneIn(8)) host.NewFrame(random);
        if (random.OneIn(8)) host.NewKeys(random);
        ActionRecord& record = host.record;
        // Of the 13 entries 4 are code 2 and 2 each are codes 1 and 3, so runs get several frames
        // on average. The last four entries are codes the switch below does not know.
        record.action = random.From({1, 1, 2, 2, 2, 2, 3, 3, 4, 5, -1, 99, INT_MIN});
        record.clipLength = random.From({0u, 1u, 2u, 10u, 0xFFFFFFFFu});
        record.time = random.Pick(0, 30);
        record.otherTime = random.Pick(0, 30);
        record.fieldMode = random.OneIn(3) ? random.From({1, 10, 11, 12, 13}) : 0;
        record.fieldFlag = random.OneIn(3) ? random.From({1, -1}) : 0;
        const bool failAllocation = record.action == kActionBegin && random.OneIn(10);
        if (failAllocation) blocks.FailNextAllocations(1);

        const bool hasKeys = record.keySeq && record.keySeq->count > 0;
        // Copied after the inputs are set and before the call, so that any field the module
        // changes shows up in the byte comparison.
        const ActionRecord before = record;
        const std::vector<uint8_t> dstBefore = host.frame->dst.memory, srcBefore = host.frame->src.memory;
        int expected = 0;
        std::vector<std::string> expectedTexts;
        std::vector<uint8_t> expectedDst = dstBefore;
        ActionRecord expectedRecord = before;

        switch (record.action) {
            case kActionBegin:
                // Missing keys are decided before memory: such a begin answers 0 without a text
                // even when a failure is armed.
                if (!hasKeys) break;
                // expectedRecord stays equal to before here, so a begin that fails for memory must
                // leave earlier tables in the record, still usable by later frames.
                if (failAllocation) {
                    expectedTexts.push_back(outOfMemory);
                    break;
                }
                expected = 1;
                break;
            case kActionFrame: {
                ParamBlock options;
                if (!record.instance || !hasKeys) break;
                // Works out the options for this time from the keys, with the module's own
                // parameter callback passed in.
                ExpectedOptions(record.keySeq, record.clipLength, record.time, hosted.paramProc, &options);
                const TestFrame& src = host.frame->src;
                // The order of these branches is part of the rule. A frame skipped for its field
                // answers 1 with the destination untouched and no text, even if it is also too
                // tall. With tables for 20 rows, an unskipped frame of 25 rows gives the text and
                // 0, while one of 20 or fewer goes on.
                if (record.fieldFlag != 0 && (record.fieldMode == 11 || record.fieldMode == 12)) {
                    expected = 1;
                } else if (src.rows > host.tableRows) {
                    expectedTexts.push_back(tooLarge);
                } else if (options.direction != 0 && src.pixelBytes == 0) {
                    expected = 0;
                } else {
                    expected = 1;
                    expectedDst = ExpectedPicture(*host.frame, options, record.fieldMode).memory;
                }
                break;
            }
            case kActionEnd:
                if (!record.instance) break;
                expected = 1;
                // End must clear the pointer, so that a second end on the same record finds no
                // tables and answers 0 instead of releasing them twice.
                expectedRecord.instance = nullptr;
                break;
            case kActionCompare:
                // Needs no tables, so a compare is legal before begin and after end.
                expected = KeyBlocksEqual(record.keySeq, hosted.paramProc, record.otherTime, record.time, 8);
                break;
            default:
                break;  // unknown codes: nothing rendered or written
        }

        const int result = hosted.module.kmAction(0, &record);
        blocks.FailNextAllocations(0);  // a begin without keys takes nothing
        // Codes 1 to 4 count under their own number. 5, 99, -1 and INT_MIN all land in slot 5,
        // which keeps the index inside the array.
        ++counts[record.action >= 0 && record.action <= 4 ? record.action : 5];
        SCOPED_TRACE(testing::Message() << "step " << step << ", action " << before.action);
        ASSERT_EQ(result, expected);
        ASSERT_EQ(shown::Take(), expectedTexts);
        ASSERT_EQ(host.frame->src.memory, srcBefore);
        ASSERT_EQ(host.frame->dst.memory, expectedDst);
        if (record.action == kActionBegin && result == 1) {
            ASSERT_NE(record.instance, nullptr);
            // A good begin on a record that already has tables overwrites the pointer but does not
            // release them. The old address is kept here, and live rises from, say, 1 to 2.
            if (before.instance) lostTables.push_back(before.instance);
            expectedRecord.instance = record.instance;
            host.tableRows = host.frame->src.rows;
            ++live;
        }
        if (record.action == kActionEnd && result == 1) --live;
        // Comes after the new instance has been copied into expectedRecord, otherwise every good
        // begin would fail here.
        ASSERT_EQ(std::memcmp(&record, &expectedRecord, sizeof record), 0) << "the record changed";
        ASSERT_EQ(blocks.Live(), live);
        if (step % kValidateEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectHeapsValid(step));
        }
    }

    // The host ends its runs; the tables that second begins lost are ended through a record
    // that names them, which is how a host that kept their address would release them.
    for (HostRecord& host : hosts) {
        host.record.action = kActionEnd;
        if (host.record.instance) {
            ASSERT_EQ(hosted.module.kmAction(0, &host.record), 1);
        }
    }
    // A record holding nothing but the action and the tables is enough for end; it needs neither
    // keys nor a frame.
    for (RowTables* tables : lostTables) {
        ActionRecord record = {};
        record.action = kActionEnd;
        record.instance = tables;
        ASSERT_EQ(hosted.module.kmAction(0, &record), 1);
    }
    EXPECT_EQ(blocks.Live(), 0);
    EXPECT_EQ(blocks.ForeignFrees(), 0);
    ASSERT_NO_FATAL_FAILURE(ExpectHeapsValid(kSteps));
    std::printf("stress: %d kmAction calls (begin %d, frame %d, end %d, compare %d, unknown %d); blocks taken %ld, "
                "released %ld, of which %zu lost by second begins\n",
                kSteps, counts[1], counts[2], counts[3], counts[4], counts[5], blocks.Taken(), blocks.Released(),
                lostTables.size());
}

// The parameter callback as the host library calls it, and with operation codes it never
// sends: allocations (some failing), frees, copies, interpolations by the rules, and codes
// that must write nothing.
TEST(RandomSequences, ParamProcOperations) {
    HostedModule hosted;
    std::string error;
    ASSERT_TRUE(hosted.Load(&error)) << error;
    BlockWatch& blocks = *hosted.blocks;
    // Blocks that exist after loading are not this test's concern, so later counts are taken
    // relative to this one.
    const long liveBefore = blocks.Live();
    Random random(12);
    // own belongs to the test and is never passed to free. Once block is set, the other operations
    // write there instead, so both kinds of memory serve as targets.
    struct Slot {
        ParamBlock own = {};
        ParamBlock* block = nullptr;  // one the callback allocated, or null
    } slots[6];
    long allocations = 0, failures = 0;

    for (int step = 0; step < kSteps; ++step) {
        Slot& slot = slots[random.Pick(0, 5)];
        const unsigned low = random.OneIn(5) ? random.Pick(4, 0xFFFF) : random.Pick(0, 3);
        // Random upper 16 bits are added to one operation in three. The switch below goes by the
        // low half alone, so the callback must ignore the upper half.
        const unsigned operation = low | (random.OneIn(3) ? random.Word() << 16 : 0u);
        ParamBlock blockA = {random.Pick(-1, 2), random.Size()}, blockB = {random.Pick(-1, 2), random.Size()};
        Key keyA = {static_cast<uint32_t>(random.Pick(0, 20)), &blockA};
        // Key B may lie up to 3 before key A or at the same time. With key A at 0, a negative step
        // wraps round to a time near the top of uint32_t, which gives a very long interval.
        Key keyB = {keyA.time + random.Pick(-3, 20), &blockB};
        const uint32_t t = random.OneIn(10) ? random.Word() : random.Pick(0, 40);
        const ParamBlock keptA = blockA, keptB = blockB;
        ParamBlock* target = slot.block ? slot.block : &slot.own;
        if (low == kParamFree) target = slot.block;                      // frees only what it allocated
        ParamBlock* scratch = nullptr;
        ParamBlock** targetAddress = low == kParamAllocate ? &scratch : &target;
        // Remembers the pointer itself, to tell later whether the callback replaced it. It is null
        // for an allocation and for a free on an empty slot.
        ParamBlock* const passed = *targetAddress;
        const ParamBlock before = passed ? *passed : ParamBlock{};
        const bool failAllocation = low == kParamAllocate && random.OneIn(6);
        if (failAllocation) blocks.FailNextAllocations(1);

        const int result = hosted.paramProc(operation, t, targetAddress, &keyA, &keyB);
        blocks.FailNextAllocations(0);
        SCOPED_TRACE(testing::Message() << "step " << step << ", operation 0x" << std::hex << operation);
        // The key blocks are input only, whatever the operation. Eight bytes cover direction and
        // mirrorSize.
        ASSERT_EQ(std::memcmp(&blockA, &keptA, 8), 0);
        ASSERT_EQ(std::memcmp(&blockB, &keptB, 8), 0);
        switch (low) {
            case kParamInterpolate: {
                const ParamBlock& got = *passed;
                const auto same = [](const ParamBlock& x, const ParamBlock& y) { return std::memcmp(&x, &y, 8) == 0; };
                // Key A wins at its own time, before it, and whenever the keys are in the wrong
                // order. With A at 10 and B at 7, time 8 gives A, but time 7 falls through to the
                // next branch and gives B.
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
                    const int64_t a = keptA.mirrorSize, b = keptB.mirrorSize;
                    // Sizes INT32_MIN and INT32_MAX differ by 4294967295, which does not fit, so
                    // only the answer and the direction are checked for them. From 100 down to 2,
                    // the result must lie in 3 to 100.
                    if (b - a >= INT32_MIN && b - a <= INT32_MAX) {
                        ASSERT_GE(got.mirrorSize, std::min(a, b));
                        ASSERT_LE(got.mirrorSize, std::max(a, b));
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
                // Without this free the block would have no owner, and the count of held slots
                // below would be one short.
                if (slot.block) {
                    // The slot already holds one: this one goes straight back.
                    ASSERT_EQ(hosted.paramProc(kParamFree, 0, &scratch, nullptr, nullptr), 1);
                } else {
                    slot.block = scratch;
                }
                break;
            case kParamFree:
                // Also holds for an empty slot, where the callback is handed a null block.
                ASSERT_EQ(result, 1);
                ASSERT_EQ(target, passed);  // clearing it is the caller's business
                slot.block = nullptr;
                break;
            case kParamCopy:
                ASSERT_EQ(result, 1);
                // A copy takes its data from key A.
                ASSERT_EQ(std::memcmp(passed, &keptA, 8), 0);
                break;
            default:
                ASSERT_EQ(result, 1);
                ASSERT_EQ(*targetAddress, passed);
                ASSERT_EQ(std::memcmp(passed, &before, 8), 0);
                break;
        }
        long held = 0;
        // Each filled slot stands for exactly one live block, so a leak or an early release shows
        // in the step that caused it.
        for (const Slot& s : slots) held += s.block ? 1 : 0;
        ASSERT_EQ(blocks.Live(), liveBefore + held);
        if (step % kValidateEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectHeapsValid(step));
        }
    }
    for (Slot& slot : slots)
        if (slot.block) hosted.paramProc(kParamFree, 0, &slot.block, nullptr, nullptr);
    EXPECT_EQ(blocks.Live(), liveBefore);
    EXPECT_EQ(blocks.ForeignFrees(), 0);
    std::printf("stress: %d parameter-callback operations, %ld allocations (%ld failed on purpose); blocks taken %ld, "
                "released %ld\n", kSteps, allocations, failures, blocks.Taken(), blocks.Released());
}

// The render procedure called directly, as hosts do for previews: begin, frames and end in
// any order on three records, frames taller than their tables, begins that fail for memory.
TEST(RandomSequences, RenderProcCalls) {
    // Unlike kmAction, this procedure reports failures by number and shows no text that the test
    // looks at: 2 for no memory, 3 for too many rows.
    HostedModule hosted;
    std::string error;
    ASSERT_TRUE(hosted.Load(&error)) << error;
    BlockWatch& blocks = *hosted.blocks;
    const long liveBefore = blocks.Live();
    Random random(13);
    struct Host {
        std::unique_ptr<HostFrame> frame;
        ParamBlock block = {};
        RenderRecord record = {};
        int32_t tableRows = 0;
    } hosts[3];
    const auto newFrame = [&](Host& host) {
        host.frame = std::make_unique<HostFrame>(random.Pick(0, 40), random.Pick(0, 30), random.From({0, 1, 3, 4}),
                                                 random.OneIn(4), random.Word());
        host.record.srcBits = host.frame->src.Bits();
        host.record.dstBits = host.frame->dst.Bits();
        host.record.width = host.frame->src.width;
        host.record.pixelBytes = host.frame->src.pixelBytes;
        host.record.rowBytes = host.record.width * host.record.pixelBytes;
        host.record.height = host.frame->src.RecordHeight();
        // The record keeps the address while the contents are redrawn each step, so options may
        // change between begin and frame.
        host.record.block = &host.block;
    };
    for (Host& host : hosts) newFrame(host);
    long live = 0;
    std::vector<RowTables*> lost;

    for (int step = 0; step < kSteps; ++step) {
        Host& host = hosts[random.Pick(0, 2)];
        if (random.OneIn(6)) newFrame(host);
        RenderRecord& record = host.record;
        record.action = random.From({1, 1, 2, 2, 2, 2, 3, 3, 0, -7});
        host.block = {random.From({0, 0, 1, 2}), random.Size()};
        record.fieldMode = random.OneIn(3) ? random.From({1, 11, 12}) : 0;
        record.fieldFlag = random.OneIn(3) ? 1 : 0;
        const bool failAllocation = record.action == kRenderBegin && random.OneIn(8);
        if (failAllocation) blocks.FailNextAllocations(1);
        const RowTables* instanceBefore = record.instance;
        const std::vector<uint8_t> srcBefore = host.frame->src.memory;
        std::vector<uint8_t> expectedDst = host.frame->dst.memory;
        const TestFrame& src = host.frame->src;
        int expected = 0;
        if (record.action == kRenderBegin) {
            expected = failAllocation ? 2 : 1;
        } else if (record.action == kRenderEnd) {
            expected = record.instance ? 1 : 0;
        } else if (!record.instance) {
            expected = 0;
        } else if (record.fieldFlag != 0 && (record.fieldMode == 11 || record.fieldMode == 12)) {
            expected = 1;
        } else if (src.rows > host.tableRows) {
            expected = 3;
        } else if (host.block.direction != 0 && src.pixelBytes == 0) {
            expected = 0;
        } else {
            expected = 1;
            expectedDst = ExpectedPicture(*host.frame, host.block, record.fieldMode).memory;
        }

        const int result = hosted.renderProc(&record);
        blocks.FailNextAllocations(0);
        SCOPED_TRACE(testing::Message() << "step " << step << ", action " << record.action);
        ASSERT_EQ(result, expected);
        ASSERT_EQ(host.frame->src.memory, srcBefore);
        ASSERT_EQ(host.frame->dst.memory, expectedDst);
        if (record.action == kRenderBegin) {
            // A begin drops the old tables even when it fails, because the record's pointer is
            // then null. They must be noted before the result is looked at.
            if (instanceBefore) lost.push_back(const_cast<RowTables*>(instanceBefore));
            if (result == 1) {
                ASSERT_NE(record.instance, nullptr);
                host.tableRows = src.rows;
                ++live;
            } else {
                ASSERT_EQ(record.instance, nullptr);
            }
        } else if (record.action == kRenderEnd) {
            ASSERT_EQ(record.instance, nullptr);
            if (result == 1) --live;
        } else {
            ASSERT_EQ(record.instance, instanceBefore);
        }
        ASSERT_EQ(blocks.Live(), liveBefore + live);
        if (step % kValidateEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectHeapsValid(step));
        }
    }
    for (Host& host : hosts) {
        host.record.action = kRenderEnd;
        // The answer is not checked, since a record without tables rightly gives 0.
        hosted.renderProc(&host.record);
    }
    for (RowTables* tables : lost) {
        RenderRecord record = {};
        record.action = kRenderEnd;
        record.instance = tables;
        ASSERT_EQ(hosted.renderProc(&record), 1);
    }
    EXPECT_EQ(blocks.Live(), liveBefore);
    EXPECT_EQ(blocks.ForeignFrees(), 0);
    std::printf("stress: %d render-procedure calls; blocks taken %ld, released %ld, of which %zu lost by second begins\n",
                kSteps, blocks.Taken(), blocks.Released(), lost.size());
}

}  // namespace
