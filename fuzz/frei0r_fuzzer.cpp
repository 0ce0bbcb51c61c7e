// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The frei0r entry points driven the way no well-behaved host drives them: any size, the
// allocation failing, parameter values of every kind (NaN, infinities, far outside [0, 1],
// unknown indices) in any order with updates between them. Each update must equal the
// loop-form reference for the options the filter reads back, which must be ones it renders
// (a bool of 0 or 1, a band size of 2 to 100 hundredths), and leave the input alone.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <limits>

extern "C" {
#include <frei0r.h>
}

#include "engine/test_heap.h"
#include "fuzz_check.h"
#include "reference/frame.h"
#include "reference/mirror_reference.h"

namespace {

constexpr uint32_t kMaxWidth = 600;
constexpr uint32_t kMaxPixels = 1u << 14;

double Value(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0: return data.ConsumeProbability<double>();
        case 1: return data.ConsumeFloatingPointInRange<double>(-3.0, 4.0);
        case 2:
            return data.PickValueInArray({std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(), 0.0, -0.0, 0.5, 0.005, 0.015,
                                          0.025, 0.995, 1.0, std::numeric_limits<double>::max(),
                                          std::numeric_limits<double>::denorm_min()});
        default: return data.ConsumeFloatingPoint<double>();
    }
}

double ReadBack(f0r_instance_t instance, int index) {
    double value = std::numeric_limits<double>::quiet_NaN();
    f0r_get_param_value(instance, &value, index);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    FuzzedDataProvider data(bytes, size);
    const uint32_t width = data.ConsumeIntegralInRange<uint32_t>(0, kMaxWidth);
    const uint32_t rows = data.ConsumeIntegralInRange<uint32_t>(0, width == 0 ? 64 : kMaxPixels / width);
    const bool noMemory = data.ConsumeIntegralInRange(0, 15) == 0;
    const long liveBefore = test_heap::LiveBlocks();

    f0r_instance_t instance;
    {
        test_heap::ScopedFailure failure(noMemory ? 1 : 0);
        instance = f0r_construct(width, rows);
    }
    FUZZ_CHECK((instance == nullptr) == noMemory, "construct %ux%u gave %p", width, rows, instance);

    TestFrame src(static_cast<int32_t>(width), static_cast<int32_t>(rows), 4, true);
    TestFrame dst = src;
    src.FillRandom(data.ConsumeIntegral<uint32_t>());
    const TestFrame original = src;
    const auto* in = reinterpret_cast<const uint32_t*>(src.Bits());
    auto* out = reinterpret_cast<uint32_t*>(dst.Bits());

    while (data.remaining_bytes() > 0) {
        if (data.ConsumeBool()) {
            double value = Value(data);
            f0r_set_param_value(instance, &value, data.ConsumeIntegralInRange(-1, 2));
            continue;
        }
        const uint8_t fill = data.ConsumeIntegral<uint8_t>();
        for (size_t i = 0; i < dst.stride * dst.rows; ++i) dst.Bits()[i] = fill;
        TestFrame expected = dst;
        if (instance) {
            const double vertical = ReadBack(instance, 0), band = ReadBack(instance, 1);
            FUZZ_CHECK(vertical == 0.0 || vertical == 1.0, "vertical reads back as %g", vertical);
            FUZZ_CHECK(band >= 0.02 && band <= 1.0, "band size reads back as %g", band);
            const auto bandSize = static_cast<int32_t>(std::lround(band * 100));
            FUZZ_CHECK(band == bandSize / 100.0, "band size %g is not in hundredths", band);
            reference::Mirror(src, &expected, vertical != 0 ? 1 : 0, bandSize, 0, static_cast<int64_t>(width) * 4);
        }
        if (data.ConsumeBool())
            f0r_update(instance, data.ConsumeFloatingPoint<double>(), in, out);
        else
            f0r_update2(instance, 0.0, in, nullptr, nullptr, out);
        FUZZ_CHECK(dst.memory == expected.memory, "update of %ux%u differs from the reference", width, rows);
        FUZZ_CHECK(src.memory == original.memory, "update wrote into its input");
    }
    f0r_destruct(instance);
    FUZZ_CHECK(test_heap::LiveBlocks() == liveBefore, "destruct left %ld blocks", test_heap::LiveBlocks() - liveBefore);
    return 0;
}
