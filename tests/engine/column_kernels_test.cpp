// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Every column kernel against the loop form, checkasm-style: each path this CPU offers, in
// each of its layouts, over every width from 1 to 64 and a set of large and odd ones, band
// sizes 0 to 100 and beyond (negative ones too) and pixel sizes 1 to 6. The source row sits
// against a no-access page at either end, so any read outside it faults; the destination is
// a padded row between guard bytes, pre-filled with noise, so any byte written outside the
// pixels shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "effect/column_kernels.h"
#include "effect/column_rows.h"
#include "effect/mirror_kernels.h"
#include "engine/guarded_memory.h"
#include "reference/frame.h"

namespace {

// pshufb (with the masks made as the SSSE3 path makes them), vpermt2b and vpermt2d in plain
// C++, reading the whole window as the instructions do: they run the layouts of every chunk
// width and unit, the 64-byte ones included, on any CPU.
struct EmulatedShuffle {
    static constexpr ptrdiff_t kBytes = 16, kUnitBytes = 1;
    static constexpr bool kPartial = false;
    struct Mask {
        uint8_t low[16], high[16];
    };
    static Mask Load(const uint8_t* indices) {
        Mask mask;
        for (int i = 0; i < 16; ++i) {
            mask.low[i] = static_cast<uint8_t>(indices[i] + 0x70);
            mask.high[i] = static_cast<uint8_t>(indices[i] - 16);
        }
        return mask;
    }
    static void Gather(uint8_t* dst, const uint8_t* window, const Mask& mask) {
        uint8_t bytes[32], out[16];
        std::memcpy(bytes, window, sizeof bytes);
        for (int i = 0; i < 16; ++i) {
            const uint8_t low = (mask.low[i] & 0x80) ? 0 : bytes[mask.low[i] & 15];
            const uint8_t high = (mask.high[i] & 0x80) ? 0 : bytes[16 + (mask.high[i] & 15)];
            out[i] = low | high;
        }
        std::memcpy(dst, out, sizeof out);
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, const Mask& mask) { Gather(dst, window, mask); }
};

struct EmulatedPermute {
    static constexpr ptrdiff_t kBytes = 64, kUnitBytes = 1;
    static constexpr bool kPartial = false;
    using Mask = const uint8_t*;
    static Mask Load(const uint8_t* bytes) { return bytes; }
    static void Gather(uint8_t* dst, const uint8_t* window, Mask index) {
        uint8_t bytes[128], out[64];
        std::memcpy(bytes, window, sizeof bytes);
        for (int i = 0; i < 64; ++i) out[i] = bytes[index[i] & 127];
        std::memcpy(dst, out, sizeof out);
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, Mask index) { Gather(dst, window, index); }
};

// vpermt2d as the AVX-512F path loads its indices: 16 bytes widened to dwords, of which the
// instruction reads the low 5 bits.
struct EmulatedDwordPermute {
    static constexpr ptrdiff_t kBytes = 64, kUnitBytes = 4;
    static constexpr bool kPartial = false;
    using Mask = const uint8_t*;
    static Mask Load(const uint8_t* indices) { return indices; }
    static void Gather(uint8_t* dst, const uint8_t* window, Mask index) {
        uint32_t dwords[32], out[16];
        std::memcpy(dwords, window, sizeof dwords);
        for (int i = 0; i < 16; ++i) out[i] = dwords[index[i] & 31];
        std::memcpy(dst, out, sizeof out);
    }
    static void GatherTail(uint8_t* dst, const uint8_t* window, Mask index) { Gather(dst, window, index); }
};

template <class Chunk>
ColumnKernel EmulatedKernel(ColumnMode mode) {
    switch (mode) {
        case ColumnMode::kPeriodic: return column_rows::PeriodicRow<Chunk>;
        case ColumnMode::kRuns: return column_rows::RunsRow<Chunk>;
        default: return ScalarColumnsRow;
    }
}

bool Always() { return true; }

enum class Layout { kChosen, kPeriodic, kRuns };

// One kernel as tests run it: a path of the module or an emulation, with the layout the
// path would choose or one forced on it.
struct Variant {
    std::string name;
    bool (*supported)();
    int32_t chunkBytes;
    int32_t unitBytes;  // 4: the kernel serves 4-byte pixels alone, and runs only those cases
    ColumnKernel (*kernelFor)(ColumnMode);
    Layout layout;
};

void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

std::vector<Variant> AllVariants() {
    std::vector<Variant> variants;
    auto addLayouts = [&variants](const std::string& name, bool (*supported)(), int32_t chunkBytes,
                                  int32_t unitBytes, bool runsOnly, ColumnKernel (*kernelFor)(ColumnMode)) {
        if (!runsOnly) variants.push_back({name, supported, chunkBytes, unitBytes, kernelFor, Layout::kChosen});
        if (chunkBytes == 0) return;
        if (!runsOnly)
            variants.push_back({name + "_periodic", supported, chunkBytes, unitBytes, kernelFor, Layout::kPeriodic});
        variants.push_back({name + "_runs", supported, chunkBytes, unitBytes, kernelFor, Layout::kRuns});
    };
    for (size_t i = 0; i < kColumnPathCount; ++i) {
        const ColumnPath& path = kColumnPaths[i];
        addLayouts(path.name, path.supported, path.chunkBytes, path.unitBytes, path.runsOnly, path.kernelFor);
    }
    addLayouts("emulated_pshufb", Always, 16, 1, false, EmulatedKernel<EmulatedShuffle>);
    addLayouts("emulated_vpermt2b", Always, 64, 1, false, EmulatedKernel<EmulatedPermute>);
    addLayouts("emulated_vpermt2d", Always, 64, 4, false, EmulatedKernel<EmulatedDwordPermute>);
    return variants;
}

ColumnKernel Prepare(const Variant& variant, ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size) {
    if (variant.chunkBytes == 0) {
        PlanScalar(plan, width, pixelBytes, size);
    } else if (variant.layout == Layout::kChosen) {
        PlanColumns(plan, width, pixelBytes, size, variant.chunkBytes, variant.unitBytes);
    } else if (variant.layout == Layout::kPeriodic) {
        PlanPeriodic(plan, width, pixelBytes, size, variant.chunkBytes, variant.unitBytes);
    } else {
        PlanRuns(plan, width, pixelBytes, size, variant.chunkBytes, variant.unitBytes);
    }
    return variant.kernelFor(plan->mode);
}

struct Case {
    int32_t width, pixelBytes, size;
};

// Band sizes a host may pass, the dialog's range and well beyond it, plus sizes around the
// width, where the edge bands take over the whole row.
std::vector<int32_t> SizesFor(int32_t width) {
    std::vector<int32_t> sizes;
    for (int32_t s = 0; s <= 100; ++s) sizes.push_back(s);
    for (int32_t s : {101, 127, 128, 129, 200, 255, 256, 1000, -1, -2, -3, -4, -5, -16, -99, -100, -101,
                      INT32_MIN, INT32_MAX})
        sizes.push_back(s);
    for (int32_t s : {width - 1, width, width + 1, 2 * width - 1})
        if (s > 100) sizes.push_back(s);
    return sizes;
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (int32_t width = 1; width <= 64; ++width)
        for (int32_t pixelBytes = 1; pixelBytes <= 6; ++pixelBytes)
            for (int32_t size : SizesFor(width)) cases.push_back({width, pixelBytes, size});
    for (int32_t width : {65, 97, 128, 255, 257, 719, 1001, 1921, 3841}) {
        for (int32_t pixelBytes : {3, 4})
            for (int32_t size : SizesFor(width)) cases.push_back({width, pixelBytes, size});
        for (int32_t pixelBytes : {1, 2})
            for (int32_t size : {-3, 0, 2, 3, 5, 10, 16, 17, 70, 100, width - 1})
                cases.push_back({width, pixelBytes, size});
    }
    return cases;
}

constexpr size_t kLargestRow = 3841 * 6;

class ColumnKernels : public testing::TestWithParam<Variant> {
  protected:
    // "" when the kernel leaves dst exactly as the loop form does, with the row placed
    // against the lower and against the upper guard page; otherwise the first difference.
    std::string Check(const Variant& variant, const Case& c) {
        const size_t rowBytes = static_cast<size_t>(c.width) * c.pixelBytes;
        std::mt19937 random(static_cast<uint32_t>(c.width) * 7919u + static_cast<uint32_t>(c.pixelBytes) * 131u +
                            static_cast<uint32_t>(c.size));
        std::vector<uint8_t> pixels(rowBytes);
        for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random());
        TestFrame before(c.width, 1, c.pixelBytes);
        before.FillRandom(random());
        TestFrame expected = before;
        MirrorColumnsLoop(pixels.data(), expected.Row(0), c.width, c.pixelBytes, c.size);

        for (uint8_t* src : {source_.AtStart(rowBytes), source_.AtEnd(rowBytes)}) {
            std::memcpy(src, pixels.data(), rowBytes);
            TestFrame dst = before;
            ColumnPlan plan;
            const ColumnKernel kernel = Prepare(variant, &plan, c.width, c.pixelBytes, c.size);
            kernel(plan, src, dst.Row(0));
            if (dst.memory != expected.memory) {
                size_t at = 0;
                while (dst.memory[at] == expected.memory[at]) ++at;
                const long offset = static_cast<long>(at) - static_cast<long>(TestFrame::kGuardBytes);
                return "byte " + std::to_string(offset) + " of the row is " + std::to_string(dst.memory[at]) +
                       ", the loop form gives " + std::to_string(expected.memory[at]) + " (plan mode " +
                       std::to_string(static_cast<int>(plan.mode)) +
                       (src == source_.AtStart(rowBytes) ? ", row after a guard page)" : ", row before a guard page)");
            }
        }
        return "";
    }

    GuardedMemory source_{kLargestRow};
};

TEST_P(ColumnKernels, MatchTheLoopForm) {
    const Variant& variant = GetParam();
    if (!variant.supported()) GTEST_SKIP() << variant.name << " does not run on this CPU";
    int failures = 0;
    for (const Case& c : AllCases()) {
        if (variant.unitBytes != 1 && c.pixelBytes != variant.unitBytes) continue;
        const std::string difference = Check(variant, c);
        if (difference.empty()) continue;
        ADD_FAILURE() << variant.name << ": width " << c.width << ", pixelBytes " << c.pixelBytes << ", size "
                      << c.size << ": " << difference;
        if (++failures == 10) break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, ColumnKernels, testing::ValuesIn(AllVariants()),
                         [](const testing::TestParamInfo<Variant>& info) { return info.param.name; });

// Byte-exactness alone would pass if every frame fell back to scalar code: the vector
// layouts must take the frames hosts render, leaving only the row ends to scalar code. The
// 4-byte kernels count whole pixels; SSE2's plans runs alone, which serve bands of 5 and more.
TEST(ColumnPlans, VectorLayoutsTakeCommonFrames) {
    struct Layout {
        int32_t chunkBytes, unitBytes, pixelBytes, smallestSize;
        bool runsOnly;
    };
    const Layout layouts[] = {{16, 1, 3, 2, false}, {16, 1, 4, 2, false}, {64, 1, 3, 2, false},
                              {64, 1, 4, 2, false}, {64, 4, 4, 2, false}, {16, 4, 4, 5, true}};
    for (const Layout& layout : layouts) {
        for (int32_t width : {720, 1920, 3840})
            for (int32_t size = layout.smallestSize; size <= 100; ++size) {
                ColumnPlan plan;
                if (layout.runsOnly)
                    PlanRuns(&plan, width, layout.pixelBytes, size, layout.chunkBytes, layout.unitBytes);
                else
                    PlanColumns(&plan, width, layout.pixelBytes, size, layout.chunkBytes, layout.unitBytes);
                SCOPED_TRACE(testing::Message() << "chunk " << layout.chunkBytes << ", unit " << layout.unitBytes
                                                << ", width " << width << ", pixelBytes " << layout.pixelBytes
                                                << ", size " << size);
                ASSERT_NE(plan.mode, ColumnMode::kScalar);
                EXPECT_TRUE(PlanUsesChunks(plan));
                // The left end is ⌊size/2⌋ pixels by construction; the right end is where
                // a plan can fall short.
                if (plan.mode == ColumnMode::kPeriodic) {
                    EXPECT_LE(width - plan.rightFrom, size + 2 * layout.chunkBytes / layout.pixelBytes);
                } else {
                    EXPECT_LE(plan.minRun, size);
                    // All but the first band and the last two or three run without checks.
                    EXPECT_GE(plan.innerEnd - plan.innerFirst, plan.bands - 4);
                }
            }
    }
}

// The features the column paths ask for.
struct CpuFeatures {
    bool avx512f, avx512vbmi, ssse3;
};

CpuFeatures FeaturesOfThisCpu() {
    __builtin_cpu_init();
    return {__builtin_cpu_supports("avx512f") != 0, __builtin_cpu_supports("avx512vbmi") != 0,
            __builtin_cpu_supports("ssse3") != 0};
}

using Select = ColumnKernel (*)(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size);

// What a frame runs, from the CPU's features rather than the list of paths: for 3-byte pixels
// VBMI where AVX-512F and VBMI are there, else SSSE3 where that is, else the scalar loop; for
// 4-byte pixels the dword kernels, AVX-512F where it is there, else SSE2 for bands of 5 and
// more, and the byte kernels for narrower ones.
void ExpectFastestPath(const CpuFeatures& cpu, Select select) {
    const bool vbmi = cpu.avx512f && cpu.avx512vbmi;
    auto byteKernel = [&](ColumnMode mode, int32_t* chunk) {
        *chunk = vbmi ? 64 : cpu.ssse3 ? 16 : 0;
        return vbmi ? VbmiColumnKernel(mode) : cpu.ssse3 ? Ssse3ColumnKernel(mode) : &ScalarColumnsRow;
    };
    for (int32_t size : {2, 3, 4, 5, 10, 70, 100}) {
        for (int32_t pixelBytes : {3, 4}) {
            SCOPED_TRACE(testing::Message() << "pixelBytes " << pixelBytes << ", size " << size);
            ColumnPlan chosen;
            const ColumnKernel kernel = select(&chosen, 1920, pixelBytes, size);
            int32_t expectedChunk = 0, expectedUnit = 1;
            ColumnKernel expected = byteKernel(chosen.mode, &expectedChunk);
            if (pixelBytes == 4 && cpu.avx512f) {
                expectedChunk = 64, expectedUnit = 4, expected = Avx512DwordColumnKernel(chosen.mode);
            } else if (pixelBytes == 4 && size >= 5) {
                expectedChunk = 16, expectedUnit = 4, expected = Sse2DwordColumnKernel(chosen.mode);
            }
            EXPECT_EQ(chosen.chunkBytes, expectedChunk);
            EXPECT_EQ(chosen.unitBytes, expectedUnit);
            EXPECT_EQ(kernel, expected);
            if (expectedChunk != 0) {
                EXPECT_NE(chosen.mode, ColumnMode::kScalar);
            }
        }
    }
}

TEST(ColumnPlans, FastestSupportedPathIsChosen) { ExpectFastestPath(FeaturesOfThisCpu(), SelectColumnKernel); }

// ---- The choice on a CPU without a feature: the module's paths, each asking this CPU and
// then a mask of features turned off.

enum FeatureBit : unsigned { kAvx512f = 1, kAvx512vbmi = 2, kSsse3 = 4 };
unsigned featuresOff = 0;

// What each path of the x86 builds needs beyond SSE2, by name, so that a path added to the
// list without a line here fails the test rather than escaping it.
unsigned FeaturesNeeded(const std::string& name) {
    if (name == "avx512_dwords") return kAvx512f;
    if (name == "vbmi") return kAvx512f | kAvx512vbmi;
    if (name == "ssse3") return kSsse3;
    if (name == "sse2_dwords" || name == "scalar") return 0;
    ADD_FAILURE() << "no features known for the column path " << name;
    return 0;
}

constexpr size_t kMaskedPaths = 8;
std::vector<ColumnPath> maskedPaths;

template <size_t I>
bool MaskedSupported() {
    return (FeaturesNeeded(kColumnPaths[I].name) & featuresOff) == 0 && kColumnPaths[I].supported();
}

template <size_t... I>
void MakeMaskedPaths(std::index_sequence<I...>) {
    bool (*const supported[])() = {MaskedSupported<I>...};
    maskedPaths.assign(kColumnPaths, kColumnPaths + kColumnPathCount);
    for (size_t i = 0; i < kColumnPathCount; ++i) maskedPaths[i].supported = supported[i];
}

ColumnKernel SelectMasked(ColumnPlan* plan, int32_t width, int32_t pixelBytes, int32_t size) {
    return SelectColumnKernelFrom(maskedPaths.data(), maskedPaths.size(), plan, width, pixelBytes, size);
}

TEST(ColumnPlans, EachFeatureTurnedOff) {
    ASSERT_LE(kColumnPathCount, kMaskedPaths);
    MakeMaskedPaths(std::make_index_sequence<kMaskedPaths>());
    const CpuFeatures cpu = FeaturesOfThisCpu();
    const struct {
        const char* name;
        unsigned off;
    } cases[] = {{"none", 0},     {"avx512f", kAvx512f}, {"avx512vbmi", kAvx512vbmi},
                 {"ssse3", kSsse3}, {"all", kAvx512f | kAvx512vbmi | kSsse3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("turned off: ") + c.name);
        featuresOff = c.off;
        const CpuFeatures left = {cpu.avx512f && !(c.off & kAvx512f), cpu.avx512vbmi && !(c.off & kAvx512vbmi),
                                  cpu.ssse3 && !(c.off & kSsse3)};
        ExpectFastestPath(left, SelectMasked);
    }
    featuresOff = 0;
}

// Under an emulated CPU (engine_on_cpu_*): the features ENGINE_CPU_LACKS names, comma-separated,
// are really missing, so that the run tests a CPU without them.
TEST(ColumnPlans, EmulatedCpuLacksTheFeaturesAskedFor) {
    const char* lacks = std::getenv("ENGINE_CPU_LACKS");
    if (!lacks) GTEST_SKIP() << "not under an emulated CPU";
    const CpuFeatures cpu = FeaturesOfThisCpu();
    std::stringstream names(lacks);
    std::string name;
    int checked = 0;
    while (std::getline(names, name, ',')) {
        ++checked;
        if (name == "avx512f") EXPECT_FALSE(cpu.avx512f);
        else if (name == "avx512vbmi") EXPECT_FALSE(cpu.avx512vbmi);
        else if (name == "ssse3") EXPECT_FALSE(cpu.ssse3);
        else ADD_FAILURE() << "unknown feature " << name;
    }
    EXPECT_GT(checked, 0);
}

bool Never() { return false; }

// A list whose vector paths all answer that this CPU lacks them: every frame, whatever its
// width, pixel size or bands, gets the scalar loop, and no vector kernel is ever planned for.
TEST(ColumnPlans, UnsupportedPathsAreNeverChosen) {
    std::vector<ColumnPath> paths(kColumnPaths, kColumnPaths + kColumnPathCount);
    for (size_t i = 0; i + 1 < paths.size(); ++i) paths[i].supported = Never;
    for (int32_t width : {1, 17, 720, 1920, 3840})
        for (int32_t pixelBytes = 1; pixelBytes <= 6; ++pixelBytes)
            for (int32_t size : {2, 3, 5, 10, 70, 100}) {
                SCOPED_TRACE(testing::Message() << "width " << width << ", pixelBytes " << pixelBytes << ", size " << size);
                ColumnPlan plan;
                const ColumnKernel kernel =
                    SelectColumnKernelFrom(paths.data(), paths.size(), &plan, width, pixelBytes, size);
                ASSERT_EQ(kernel, &ScalarColumnsRow);
                EXPECT_EQ(plan.mode, ColumnMode::kScalar);
                EXPECT_EQ(plan.chunkBytes, 0);
            }
}

}  // namespace
