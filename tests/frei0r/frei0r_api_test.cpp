// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The filter through its frei0r entry points, as a host calls them: what it tells the host,
// how it takes parameter values no slider gives, whole frames against the loop-form
// reference, sizes no host should pass, and a frame that cannot be given tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

extern "C" {
#include <frei0r.h>
}

#include "engine/test_heap.h"
#include "frei0r/raw_frames.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double Get(f0r_instance_t instance, int index) {
    double value = -1;
    f0r_get_param_value(instance, &value, index);
    return value;
}

void Set(f0r_instance_t instance, int index, double value) { f0r_set_param_value(instance, &value, index); }

// One update of a width x rows instance on a random frame; the output must be the reference
// for `direction` and `size` and the input untouched.
void ExpectFrame(f0r_instance_t instance, int32_t width, int32_t rows, int32_t direction, int32_t size) {
    TestFrame src = RandomTopDownFrame(width, rows, 11), dst = RandomTopDownFrame(width, rows, 12);
    const TestFrame original = src;
    TestFrame expected = dst;
    reference::Mirror(src, &expected, direction, size, 0, static_cast<int64_t>(width) * 4);
    f0r_update(instance, 0.0, reinterpret_cast<const uint32_t*>(src.Bits()), reinterpret_cast<uint32_t*>(dst.Bits()));
    EXPECT_EQ(dst.memory, expected.memory) << width << "x" << rows << ", direction " << direction << ", size " << size;
    EXPECT_EQ(src.memory, original.memory);
}

TEST(Frei0rInfo, FilterOfTwoParameters) {
    ASSERT_EQ(f0r_init(), 1);
    f0r_plugin_info_t info = {};
    f0r_get_plugin_info(&info);
    EXPECT_STREQ(info.name, "Band Mirror");
    EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_FILTER);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_PACKED32);
    EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
    EXPECT_EQ(info.num_params, 2);
    f0r_param_info_t param = {};
    f0r_get_param_info(&param, 0);
    EXPECT_STREQ(param.name, "vertical");
    EXPECT_EQ(param.type, F0R_PARAM_BOOL);
    f0r_get_param_info(&param, 1);
    EXPECT_STREQ(param.name, "band size");
    EXPECT_EQ(param.type, F0R_PARAM_DOUBLE);
    f0r_deinit();
}

// An update before any parameter is set renders the defaults: horizontal bands of 10.
TEST(Frei0rParams, DefaultsBeforeAnySet) {
    f0r_instance_t instance = f0r_construct(48, 40);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(Get(instance, 0), 0.0);
    EXPECT_EQ(Get(instance, 1), 0.1);
    ExpectFrame(instance, 48, 40, 0, 10);
    f0r_destruct(instance);
}

TEST(Frei0rParams, ValuesNoSliderGives) {
    struct Case {
        int index;
        double value;
        double readBack;  // starting from vertical bands of 37
    };
    const Case cases[] = {
        {1, 0.1, 0.1},   {1, 0.07, 0.07},  {1, 0.7, 0.7},   {1, 0.0, 0.02},   {1, 1.0, 1.0},
        {1, 0.014, 0.02}, {1, 0.025, 0.03}, {1, 0.996, 1.0}, {1, 0.994, 0.99}, {1, -3.0, 0.02},
        {1, 7.5, 1.0},   {1, kInf, 1.0},   {1, -kInf, 0.02}, {1, kNaN, 0.37},  {1, 1e300, 1.0},
        {0, 0.0, 0.0},   {0, 0.49, 0.0},   {0, 0.5, 1.0},   {0, 1.0, 1.0},    {0, -1.0, 0.0},
        {0, 9.0, 1.0},   {0, kInf, 1.0},   {0, -kInf, 0.0}, {0, kNaN, 1.0},
    };
    for (const Case& c : cases) {
        f0r_instance_t instance = f0r_construct(64, 24);
        ASSERT_NE(instance, nullptr);
        Set(instance, 0, 1.0);
        Set(instance, 1, 0.37);
        Set(instance, c.index, c.value);
        EXPECT_EQ(Get(instance, c.index), c.readBack) << "parameter " << c.index << " set to " << c.value;
        // The other parameter keeps its value, and the frame shows both.
        const double vertical = Get(instance, 0), size = Get(instance, 1);
        EXPECT_EQ(c.index == 0 ? size : vertical, c.index == 0 ? 0.37 : 1.0);
        ExpectFrame(instance, 64, 24, vertical != 0 ? 1 : 0, static_cast<int32_t>(std::lround(size * 100)));
        f0r_destruct(instance);
    }
}

TEST(Frei0rParams, UnknownIndexOrNullIsIgnored) {
    f0r_instance_t instance = f0r_construct(16, 16);
    ASSERT_NE(instance, nullptr);
    Set(instance, 2, 1.0);
    Set(instance, -1, 1.0);
    f0r_set_param_value(instance, nullptr, 1);
    f0r_get_param_value(instance, nullptr, 1);
    double untouched = 42;
    f0r_get_param_value(instance, &untouched, 5);
    EXPECT_EQ(untouched, 42);
    EXPECT_EQ(Get(instance, 0), 0.0);
    EXPECT_EQ(Get(instance, 1), 0.1);
    f0r_destruct(instance);
}

// Both directions and the band sizes of the slider's ends and middle, on sizes from a pixel
// to a frame wider and taller than every band, odd ones included: frei0r asks for multiples
// of 8, hosts do not keep to it.
TEST(Frei0rFrames, MatchTheReference) {
    const std::pair<int32_t, int32_t> sizes[] = {{0, 0}, {1, 1}, {1, 9}, {9, 1}, {7, 3}, {321, 241}, {256, 144}};
    for (const auto& [width, rows] : sizes)
        for (int32_t direction : {0, 1})
            for (int32_t size : {2, 7, 10, 70, 100}) {
                f0r_instance_t instance = f0r_construct(width, rows);
                ASSERT_NE(instance, nullptr) << width << "x" << rows;
                Set(instance, 0, direction);
                Set(instance, 1, size / 100.0);
                ExpectFrame(instance, width, rows, direction, size);
                ExpectFrame(instance, width, rows, direction, size);  // the tables serve every frame
                f0r_destruct(instance);
            }
}

TEST(Frei0rLifecycle, OneBlockAnInstance) {
    const long before = test_heap::LiveBlocks();
    f0r_instance_t a = f0r_construct(32, 8), b = f0r_construct(32, 8);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(test_heap::LiveBlocks(), before + 2);
    ExpectFrame(a, 32, 8, 0, 10);
    EXPECT_EQ(test_heap::LiveBlocks(), before + 2);  // an update allocates nothing
    f0r_destruct(a);
    f0r_destruct(b);
    EXPECT_EQ(test_heap::LiveBlocks(), before);
}

// No memory for the tables gives a null instance, which hosts already handle; every entry
// point takes a null instance without a fault.
TEST(Frei0rLifecycle, NullInstanceWhenTablesCannotBeHad) {
    {
        test_heap::ScopedFailure noMemory(1);
        EXPECT_EQ(f0r_construct(64, 64), nullptr);
    }
    EXPECT_EQ(f0r_construct(1u << 30, 8), nullptr);    // rows of more bytes than the engine counts
    EXPECT_EQ(f0r_construct(8, 0x80000000u), nullptr);  // more rows than it counts
    std::vector<uint32_t> in(64), out(64);
    f0r_update(nullptr, 0.0, in.data(), out.data());
    f0r_update2(nullptr, 0.0, in.data(), nullptr, nullptr, out.data());
    Set(nullptr, 1, 0.5);
    EXPECT_EQ(Get(nullptr, 1), -1);
    f0r_destruct(nullptr);
}

TEST(Frei0rLifecycle, NullFramesAreIgnored) {
    f0r_instance_t instance = f0r_construct(8, 8);
    ASSERT_NE(instance, nullptr);
    std::vector<uint32_t> frame(64, 7);
    f0r_update(instance, 0.0, nullptr, frame.data());
    f0r_update(instance, 0.0, frame.data(), nullptr);
    EXPECT_EQ(frame, std::vector<uint32_t>(64, 7));
    f0r_destruct(instance);
}

}  // namespace
