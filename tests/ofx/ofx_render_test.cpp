// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Band Mirror through the project's OpenFX host: what it tells the host, then its renders
// compared byte for byte with the engine's picture of the same pixels, over sizes, directions,
// band sizes, depths and components, bounds, row bytes, render windows, render scales, key
// frames and threads.
#include <cmath>
#include <cstring>
#include <thread>

#include "effect/band_index_map.h"
#include "ofx_fixture.h"

namespace ofxtest {
namespace {

// Each output image starts filled with this byte. CompareOutput is told it as well as the window,
// so bytes the plug-in had no business writing can be told from rendered ones.
constexpr uint8_t kFill = 0xA5;
const char* const kDepths[] = {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat};
const char* const kComponents[] = {kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha};

// The band size a render at this scale must draw: the value rounded half up, scaled, rounded
// half up again, into 2..100.
int Drawn(double value, double scale) {
    // The value is rounded before it is scaled, and the order matters: 10.5 at scale 0.5 becomes
    // 11, then 5.5, and draws 6, while scaling first would give 5.25 and draw 5. Adding 0.5 and
    // taking the floor sends halves up. The clamp comes last, so a small scale cannot push the
    // band below the least size.
    return bandmirror::ClampBandSize(static_cast<long long>(std::floor(std::floor(value + 0.5) * scale + 0.5)));
}

// One render case. The defaults make a plain 16x16 image with rows of 10, so a test sets only the
// fields it is about.
struct Render {
    const char* components = kOfxImageComponentRGBA;
    const char* depth = kOfxBitDepthByte;
    // Given as x1, y1, x2, y2, with x2 and y2 one past the last pixel: width is x2 - x1.
    OfxRectI bounds = {0, 0, 16, 16};
    int padding = 0;
    bool negativeRowBytes = false;
    OfxRectI window = {0, 0, 0, 0};  // empty: the whole image
    bool vertical = false;
    // The parameter's value before any scaling. Check writes it into the instance;
    // RenderAndCompare uses it only to work out the expected band, so a caller that skips Check
    // must make sure that the instance already agrees.
    double bandSize = 10;
    double scaleX = 1, scaleY = 1;
    uint32_t seed = 1;
};

// Names a failing case in the test's output. The band shown is the parameter's value, not the
// scaled size drawn, and a window left at its default prints as (0,0)-(0,0), meaning the whole
// image.
std::string Describe(const Render& r) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "%s %s bounds (%d,%d)-(%d,%d) padding %d%s window (%d,%d)-(%d,%d) %s band %.2f scale %.2fx%.2f",
                  r.components + 18, r.depth + 11, r.bounds.x1, r.bounds.y1, r.bounds.x2, r.bounds.y2, r.padding,
                  r.negativeRowBytes ? " negative row bytes" : "", r.window.x1, r.window.y1, r.window.x2, r.window.y2,
                  r.vertical ? "columns" : "rows", r.bandSize, r.scaleX, r.scaleY);
    return text;
}

// The helpers return what went wrong as text instead of asserting. That lets the caller add the
// case's description, and lets worker threads collect results for the main thread to assert on.
class OfxRender : public OfxTest {
protected:
    // Renders `r` at `time` through `instance` and compares; "" when right.
    std::string RenderAndCompare(OfxImageEffectStruct* instance, const Render& r, double time = 0,
                                 int expectedBand = 0) {
        // Source and output share one layout and live only until this method returns, while a clip
        // holds a plain pointer to its image. Both clips are therefore set again on each call,
        // before the render.
        TestImage source = MakeImage(r.components, r.depth, r.bounds, r.padding, r.negativeRowBytes, r.seed);
        TestImage output = MakeFilledImage(r.components, r.depth, r.bounds, r.padding, r.negativeRowBytes, kFill);
        SetClipImage(instance, kOfxImageEffectSimpleSourceClipName, &source);
        SetClipImage(instance, kOfxImageEffectOutputClipName, &output);
        // Only the x bounds decide whether the window counts as empty.
        const OfxRectI window = r.window.x1 == r.window.x2 ? r.bounds : r.window;
        const OfxStatus status = session_->Render(instance, time, window, r.scaleX, r.scaleY);
        if (status != kOfxStatOK) return "render status " + std::to_string(status);
        // Bands that are columns scale with x, bands that are rows with y. A nonzero expectedBand
        // overrides the calculation, which key frames need because r.bandSize is not the value in
        // force then.
        const int band = expectedBand ? expectedBand : Drawn(r.bandSize, r.vertical ? r.scaleX : r.scaleY);
        // The engine draws from the whole source and is not told the window, so the expected
        // picture is the same whichever part is rendered. A plug-in that laid its bands out from
        // the window's edge would fail here.
        return CompareOutput(output, source, EngineRender(source, r.vertical, band), window, kFill);
    }

    // Sets both parameters as plain values, then renders at time 0. Tests of defaults or key
    // frames call RenderAndCompare directly, since this would overwrite what they check.
    std::string Check(OfxImageEffectStruct* instance, const Render& r) {
        SetParamValue(instance, "vertical", r.vertical);
        SetParamValue(instance, "bandSize", r.bandSize);
        return RenderAndCompare(instance, r);
    }
};

// Throws on a missing property, so a lookup can be chained without a null check and GoogleTest
// reports the exception as a failure. The reference points into the set and lasts no longer than
// it does.
const Property& Prop(const OfxPropertySetStruct& set, const char* name) {
    const Property* p = set.Find(name);
    if (!p) throw std::runtime_error(std::string("no ") + name);
    return *p;
}

TEST_F(OfxRender, SaysWhatItIs) {
    std::string error;
    auto binary = Binary::Open(BundleUnderTest(), &error);
    ASSERT_NE(binary, nullptr) << error;
    ASSERT_EQ(binary->PluginCount(), 1);
    const OfxPlugin* plugin = binary->Plugin(0);
    EXPECT_STREQ(plugin->pluginApi, "OfxImageEffectPluginAPI");
    EXPECT_EQ(plugin->apiVersion, 1);
    EXPECT_STREQ(plugin->pluginIdentifier, "org.mirrorkmx.BandMirror");
    EXPECT_EQ(plugin->pluginVersionMajor, unsigned(BANDMIRROR_VERSION_MAJOR));
    EXPECT_EQ(plugin->pluginVersionMinor, unsigned(BANDMIRROR_VERSION_MINOR));
    // The index one past the last plug-in must give null.
    EXPECT_EQ(binary->Plugin(1), nullptr);

    const OfxPropertySetStruct& d = session_->Descriptor()->props;
    EXPECT_EQ(Prop(d, kOfxPropLabel).strings, std::vector<std::string>{"Band Mirror"});
    EXPECT_EQ(Prop(d, kOfxImageEffectPluginPropGrouping).strings, std::vector<std::string>{"Filter"});
    // Comparing whole vectors checks the order and the count as well as the names.
    EXPECT_EQ(Prop(d, kOfxImageEffectPropSupportedContexts).strings,
              (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(Prop(d, kOfxImageEffectPropSupportedPixelDepths).strings,
              (std::vector<std::string>{kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat}));
    EXPECT_EQ(Prop(d, kOfxImageEffectPluginRenderThreadSafety).strings,
              std::vector<std::string>{kOfxImageEffectRenderFullySafe});
    // With braces this is a list of one value, 0, not an empty vector; the other one-number
    // vectors below read the same way.
    EXPECT_EQ(Prop(d, kOfxImageEffectPropSupportsTiles).ints, std::vector<int>{0});

    for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
        SCOPED_TRACE(context);
        const OfxImageEffectStruct* c = session_->ContextDescriptor(context);
        ASSERT_NE(c, nullptr);
        // The exact count rules out extra clips, and at() below throws if either name is missing.
        // The parameters are checked in the same way.
        ASSERT_EQ(c->clips.size(), 2u);
        for (const char* clip : {"Source", "Output"})
            EXPECT_EQ(Prop(c->clips.at(clip)->props, kOfxImageEffectPropSupportedComponents).strings,
                      (std::vector<std::string>{kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha}));
        ASSERT_EQ(c->params.params.size(), 2u);
        const OfxParamStruct& vertical = *c->params.params.at("vertical");
        EXPECT_EQ(vertical.type, kOfxParamTypeBoolean);
        EXPECT_EQ(Prop(vertical.props, kOfxPropLabel).strings, std::vector<std::string>{"Vertical bands"});
        EXPECT_EQ(Prop(vertical.props, kOfxParamPropDefault).ints, std::vector<int>{0});
        EXPECT_EQ(Prop(vertical.props, kOfxParamPropAnimates).ints, std::vector<int>{1});
        const OfxParamStruct& band = *c->params.params.at("bandSize");
        EXPECT_EQ(band.type, kOfxParamTypeDouble);
        EXPECT_EQ(Prop(band.props, kOfxPropLabel).strings, std::vector<std::string>{"Band size"});
        // Render's default bandSize repeats this 10, and DefaultsDrawBandsOfTenRows relies on the
        // two agreeing.
        EXPECT_EQ(Prop(band.props, kOfxParamPropDefault).doubles, std::vector<double>{10});
        EXPECT_EQ(Prop(band.props, kOfxParamPropMin).doubles, std::vector<double>{2});
        EXPECT_EQ(Prop(band.props, kOfxParamPropMax).doubles, std::vector<double>{100});
        // No decimals are displayed, yet the value can still be fractional: key frames produce
        // 10.5, which the plug-in has to round itself.
        EXPECT_EQ(Prop(band.props, kOfxParamPropDigits).ints, std::vector<int>{0});
        EXPECT_EQ(Prop(band.props, kOfxParamPropAnimates).ints, std::vector<int>{1});
    }
    // The suites it needs, and the optional ones, all at version 1.
    const auto asked = host_->SuitesAsked();
    for (const char* suite : {kOfxPropertySuite, kOfxImageEffectSuite, kOfxParameterSuite})
        EXPECT_NE(std::find(asked.begin(), asked.end(), std::string(suite) + " 1"), asked.end()) << suite;
}

// No parameter is set, so the band size and direction come from the defaults the plug-in declared.
// The 53 rows make five full bands of ten and a remainder of three.
TEST_F(OfxRender, DefaultsDrawBandsOfTenRows) {
    auto instance = NewInstance();
    ASSERT_TRUE(instance);
    Render r;
    r.bounds = {0, 0, 37, 53};
    EXPECT_EQ(RenderAndCompare(instance.get(), r), "");
    EXPECT_EQ(session_->DestroyInstance(std::move(instance)), kOfxStatOK);
}

// The table: every size, direction, band size, depth and component type, whole images.
class OfxTable : public OfxRender, public ::testing::WithParamInterface<std::pair<int, int>> {};

// One instance per context goes through all 90 combinations, so anything it wrongly keeps from an
// earlier direction, depth or band size can show up in a later one. The bands of 70 and 100 are
// larger than the smallest images. Only the 1920-wide size stops after the filter context.
TEST_P(OfxTable, MatchesTheEngine) {
    for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
        auto instance = NewInstance(context);
        ASSERT_TRUE(instance);
        uint32_t seed = 1;
        for (bool vertical : {false, true})
            for (int band : {2, 3, 10, 70, 100})
                for (const char* depth : kDepths)
                    for (const char* components : kComponents) {
                        Render r;
                        r.components = components;
                        r.depth = depth;
                        r.bounds = {0, 0, GetParam().first, GetParam().second};
                        r.vertical = vertical;
                        r.bandSize = band;
                        r.seed = seed++;
                        EXPECT_EQ(Check(instance.get(), r), "") << context << ": " << Describe(r);
                    }
        EXPECT_EQ(session_->DestroyInstance(std::move(instance)), kOfxStatOK);
        // The sizes above 1x1 once per context are enough for the General one.
        if (GetParam().first > 321) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OfxTable,
                         ::testing::Values(std::make_pair(1, 1), std::make_pair(2, 3), std::make_pair(321, 241),
                                           std::make_pair(1920, 1080)),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and needs them unique, so the size is written like 321x241.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Bounds away from the origin, padded and negative row bytes, and render windows smaller than
// the image at odd places: across the whole width (the engine's 4-byte column pass), and
// narrower, down to one pixel, at the edges and inside.
TEST_F(OfxRender, BoundsRowBytesAndWindows) {
    auto instance = NewInstance();
    ASSERT_TRUE(instance);
    // The image covers x from -37 to 283 and y from 113 to 353, so code that takes a coordinate
    // for an offset into the buffer goes wrong on both axes.
    const OfxRectI bounds = {-37, 113, -37 + 321, 113 + 241};
    // Windows are in the same coordinates as the bounds, not offsets from the image's corner.
    const OfxRectI windows[] = {
        bounds,
        {bounds.x1, bounds.y1 + 17, bounds.x2, bounds.y1 + 150},   // whole rows
        {bounds.x1 + 1, bounds.y1 + 3, bounds.x1 + 200, bounds.y1 + 101},
        {bounds.x2 - 1, bounds.y2 - 1, bounds.x2, bounds.y2},       // the top-right pixel
        {bounds.x1, bounds.y1, bounds.x1 + 1, bounds.y2},           // the left column
        {bounds.x1 + 160, bounds.y1 + 120, bounds.x1 + 161, bounds.y1 + 121},
        {bounds.x1 + 5, bounds.y2 - 77, bounds.x2 - 3, bounds.y2},
    };
    uint32_t seed = 100;
    // Seven windows, two paddings, two row orders, two directions, two band sizes and four formats
    // make 448 renders, all through one instance.
    for (const OfxRectI& window : windows)
        for (int padding : {0, 20})
            for (bool negative : {false, true})
                for (bool vertical : {false, true})
                    for (int band : {3, 70})
                        for (auto format : {std::make_pair(kOfxImageComponentRGBA, kOfxBitDepthByte),
                                            std::make_pair(kOfxImageComponentRGBA, kOfxBitDepthFloat),
                                            std::make_pair(kOfxImageComponentRGB, kOfxBitDepthShort),
                                            std::make_pair(kOfxImageComponentAlpha, kOfxBitDepthByte)}) {
                            Render r;
                            r.components = format.first;
                            r.depth = format.second;
                            r.bounds = bounds;
                            r.padding = padding;
                            r.negativeRowBytes = negative;
                            r.window = window;
                            r.vertical = vertical;
                            r.bandSize = band;
                            r.seed = seed++;
                            EXPECT_EQ(Check(instance.get(), r), "") << Describe(r);
                        }
    EXPECT_EQ(session_->DestroyInstance(std::move(instance)), kOfxStatOK);
}

// A proxy render at 0.5 or 0.25 draws bands scaled along their own axis: the other axis's
// scale does not count. 10 at 0.25 is 2.5, drawn 3; 3 at 0.25 is 0.75, drawn 2, the least.
TEST_F(OfxRender, RenderScale) {
    auto instance = NewInstance();
    ASSERT_TRUE(instance);
    uint32_t seed = 500;
    for (double scale : {0.5, 0.25})
        for (bool vertical : {false, true})
            for (double band : {3.0, 10.0, 70.0, 100.0})
                for (const char* depth : {kOfxBitDepthByte, kOfxBitDepthFloat}) {
                    Render r;
                    r.depth = depth;
                    // The image shrinks with the scale, and the cast drops the fraction: 321x241
                    // becomes 160x120 at 0.5 and 80x60 at 0.25.
                    r.bounds = {3, -5, 3 + int(321 * scale), -5 + int(241 * scale)};
                    r.vertical = vertical;
                    r.bandSize = band;
                    (vertical ? r.scaleX : r.scaleY) = scale;
                    (vertical ? r.scaleY : r.scaleX) = 1;  // the other axis changes nothing
                    r.seed = seed++;
                    EXPECT_EQ(Check(instance.get(), r), "") << Describe(r);
                }
    // Drawn supplies the expected bands above, so its own arithmetic is pinned here to numbers
    // worked out by hand.
    EXPECT_EQ(Drawn(10, 0.25), 3);
    EXPECT_EQ(Drawn(3, 0.25), 2);
    EXPECT_EQ(Drawn(70, 0.5), 35);
    EXPECT_EQ(session_->DestroyInstance(std::move(instance)), kOfxStatOK);
}

// Key frames 10 at time 0 and 70 at time 12, and 10 to 11 over one frame: the value at each
// time comes from the host, rounded half up (10.5 draws 11, 10.49 draws 10).
TEST_F(OfxRender, AnimatedBandSize) {
    auto instance = NewInstance();
    ASSERT_TRUE(instance);
    struct Read {
        std::vector<std::pair<double, double>> keys;
        double time;
        int band;
    };
    // Between keys the value is linear: at time 3 it is 10 + 60 * 3 / 12 = 25, and at 5.5 it is
    // 37.5, drawn 38. Before the first key and after the last, the nearest key's value holds, so
    // time -4 gives 10 and time 20 gives 70.
    const Read reads[] = {
        {{{0, 10}, {12, 70}}, 0, 10},   {{{0, 10}, {12, 70}}, 3, 25},  {{{0, 10}, {12, 70}}, 5.5, 38},
        {{{0, 10}, {12, 70}}, 12, 70},  {{{0, 10}, {12, 70}}, 20, 70}, {{{0, 10}, {12, 70}}, -4, 10},
        {{{0, 10}, {1, 11}}, 0.5, 11},  {{{0, 10}, {1, 11}}, 0.49, 10},
    };
    uint32_t seed = 900;
    for (bool vertical : {false, true})
        for (const Read& read : reads) {
            SetParamValue(instance.get(), "vertical", vertical);
            SetParamKeys(instance.get(), "bandSize", read.keys);
            Render r;
            r.bounds = {0, 0, 321, 241};
            r.vertical = vertical;
            r.seed = seed++;
            // The band is passed explicitly because r.bandSize is still the default 10, whatever
            // the keys say.
            EXPECT_EQ(RenderAndCompare(instance.get(), r, read.time, read.band), "")
                << "time " << read.time << (vertical ? " columns" : " rows");
        }
    // The direction itself follows its key frames, held from one to the next.
    SetParamKeys(instance.get(), "vertical", {{0, 0}, {5, 1}});
    // The expected 24 depends on this plain value replacing the key frames left by the loop above.
    SetParamValue(instance.get(), "bandSize", 24);
    Render r;
    r.bounds = {0, 0, 64, 48};
    // Held, the value at 4.9 is still 0. Interpolated it would be 0.98, close enough to 1 to be
    // taken for columns.
    EXPECT_EQ(RenderAndCompare(instance.get(), r, 4.9, 24), "") << "rows before the key at 5";
    r.vertical = true;
    EXPECT_EQ(RenderAndCompare(instance.get(), r, 5, 24), "") << "columns from the key at 5";
    EXPECT_EQ(session_->DestroyInstance(std::move(instance)), kOfxStatOK);
}

// Several instances rendering at once, each with the host's multithread suite splitting its
// frames over real threads; every frame compared.
TEST_F(OfxRender, ThreadsRenderInstancesAtOnce) {
    constexpr int kInstances = 6;
    // The count is compared with this starting value, so splits made by earlier renders on the
    // same host do not count.
    const int threadCallsBefore = host_->ThreadCalls();
    std::vector<std::unique_ptr<OfxImageEffectStruct>> instances;
    for (int i = 0; i < kInstances; ++i) instances.push_back(NewInstance());
    // Checked before any thread starts: a failed ASSERT returns from the test, and destroying a
    // joinable std::thread ends the process.
    for (const auto& instance : instances) ASSERT_TRUE(instance);
    // Sized once up front, with one slot per thread. Each thread writes only its own string and
    // the vector never grows meanwhile, so no lock is needed.
    std::vector<std::string> results(kInstances);
    std::vector<std::thread> threads;
    for (int i = 0; i < kInstances; ++i)
        threads.emplace_back([&, i] {
            // Stops at the first failing frame, so its text is not overwritten by a later one that
            // passes.
            for (int frame = 0; frame < 4 && results[i].empty(); ++frame) {
                Render r;
                r.components = i % 2 ? kOfxImageComponentRGBA : kOfxImageComponentRGB;
                r.depth = i % 3 == 0 ? kOfxBitDepthFloat : kOfxBitDepthByte;
                r.bounds = {0, 0, 640, 480};
                r.vertical = (i + frame) % 2;
                // Steps of 13 per instance and 1 per frame give all 24 renders different sizes,
                // from 4 to 72, so instances that mixed up their settings would draw the wrong
                // bands.
                r.bandSize = 4 + 13 * i + frame;
                r.seed = uint32_t(1000 + 10 * i + frame);
                // Each thread sets and renders its own instance only, as a host's user would.
                results[i] = Check(instances[i].get(), r);
                if (!results[i].empty()) results[i] = Describe(r) + ": " + results[i];
            }
        });
    // Every thread must finish before the results are read and the instances destroyed, since the
    // threads use both by reference.
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kInstances; ++i) EXPECT_EQ(results[i], "") << "instance " << i;
    EXPECT_GT(host_->ThreadCalls(), threadCallsBefore) << "the plug-in never split a frame over the host's threads";
    for (auto& instance : instances) EXPECT_EQ(session_->DestroyInstance(std::move(instance)), kOfxStatOK);
}

}  // namespace
}  // namespace ofxtest
