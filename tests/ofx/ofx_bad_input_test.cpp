// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// What the plug-in does with what it cannot render: a clear status, an error message where
// the host has the message suite, the output image left exactly as it was (guards, padding
// and all), and every image released. Under ASan a read or write outside the images ends
// the test. Then a host without the suites it needs.
#include "ofx_fixture.h"

namespace ofxtest {
namespace {

constexpr uint8_t kFill = 0x5A;

struct BadRender {
    const char* what;
    const char* sourceComponents = kOfxImageComponentRGBA;
    const char* sourceDepth = kOfxBitDepthFloat;
    const char* outputComponents = kOfxImageComponentRGBA;
    const char* outputDepth = kOfxBitDepthFloat;
    const char* clipDepth = nullptr;  // what the host says the clips hold; the image's by default
    OfxRectI sourceBounds = {0, 0, 64, 48};
    OfxRectI outputBounds = {0, 0, 64, 48};
    OfxRectI window = {0, 0, 64, 48};
    int rowBytesCut = 0;  // row bytes this much short of a row of the output's bounds
    bool noSource = false;
    OfxStatus status;
};

class OfxBadInput : public OfxTest {
protected:
    void Expect(const BadRender& c, bool messages) {
        SCOPED_TRACE(c.what);
        auto instance = NewInstance();
        ASSERT_TRUE(instance);
        SetParamValue(instance.get(), "vertical", 1);
        TestImage source = MakeImage(c.sourceComponents, c.sourceDepth, c.sourceBounds, 0, false, 7);
        TestImage output = MakeFilledImage(c.outputComponents, c.outputDepth, c.outputBounds, 0, false, kFill);
        const std::vector<uint8_t> before = output.buffer;
        if (c.rowBytesCut) output.rowBytes -= c.rowBytesCut;
        SetClipImage(instance.get(), "Source", c.noSource ? nullptr : &source, c.clipDepth, nullptr);
        SetClipImage(instance.get(), "Output", &output, c.clipDepth, nullptr);
        host_->ClearMessages();
        EXPECT_EQ(session_->Render(instance.get(), 0, c.window), c.status);
        EXPECT_TRUE(output.buffer == before) << "the output image was written";
        const auto posted = host_->Messages();
        if (messages) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].type, kOfxMessageError);
            EXPECT_NE(posted[0].text.find("Band Mirror"), std::string::npos) << posted[0].text;
        } else {
            EXPECT_TRUE(posted.empty());
        }
        EXPECT_EQ(session_->DestroyInstance(std::move(instance)), kOfxStatOK);
    }
};

const BadRender kBadRenders[] = {
    {"half floats", kOfxImageComponentRGBA, "OfxBitDepthHalf", kOfxImageComponentRGBA, "OfxBitDepthHalf", nullptr, {0, 0, 64, 48},
     {0, 0, 64, 48}, {0, 0, 64, 48}, 0, false, kOfxStatErrImageFormat},
    {"YUVA components", "OfxImageComponentYUVA", kOfxBitDepthByte, "OfxImageComponentYUVA", kOfxBitDepthByte, nullptr,
     {0, 0, 64, 48}, {0, 0, 64, 48}, {0, 0, 64, 48}, 0, false, kOfxStatErrImageFormat},
    {"an output image of another depth than its clip's", kOfxImageComponentRGBA, kOfxBitDepthFloat, kOfxImageComponentRGBA,
     kOfxBitDepthByte, kOfxBitDepthFloat, {0, 0, 64, 48}, {0, 0, 64, 48}, {0, 0, 64, 48}, 0, false, kOfxStatErrImageFormat},
    {"a source image of another depth than its clip's", kOfxImageComponentRGBA, kOfxBitDepthShort, kOfxImageComponentRGBA,
     kOfxBitDepthFloat, kOfxBitDepthFloat, {0, 0, 64, 48}, {0, 0, 64, 48}, {0, 0, 64, 48}, 0, false, kOfxStatErrImageFormat},
    {"output row bytes shorter than its bounds", kOfxImageComponentRGBA, kOfxBitDepthFloat, kOfxImageComponentRGBA,
     kOfxBitDepthFloat, nullptr, {0, 0, 64, 48}, {0, 0, 64, 48}, {0, 0, 64, 48}, 4, false, kOfxStatErrImageFormat},
    {"a window beyond the output", kOfxImageComponentRGBA, kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat, nullptr,
     {0, 0, 64, 48}, {0, 0, 32, 48}, {0, 0, 64, 48}, 0, false, kOfxStatErrImageFormat},
    {"a window beyond the source", kOfxImageComponentRGBA, kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat, nullptr,
     {10, 0, 64, 48}, {0, 0, 64, 48}, {0, 0, 64, 48}, 0, false, kOfxStatErrImageFormat},
    {"a window turned inside out", kOfxImageComponentRGBA, kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat, nullptr,
     {0, 0, 64, 48}, {0, 0, 64, 48}, {40, 0, 20, 48}, 0, false, kOfxStatErrImageFormat},
    {"no source image", kOfxImageComponentRGBA, kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat, nullptr,
     {0, 0, 64, 48}, {0, 0, 64, 48}, {0, 0, 64, 48}, 0, true, kOfxStatFailed},
};

TEST_F(OfxBadInput, ClearStatusAndMessage) {
    for (const BadRender& c : kBadRenders) Expect(c, true);
}

// The same renders from a host without the message suite: the same statuses, silently.
TEST_F(OfxBadInput, WithoutTheMessageSuite) {
    HostOptions options;
    options.messageSuite = false;
    Host quiet(options);
    Session session(&quiet, binary_->Plugin(0), BundleUnderTest());
    ASSERT_EQ(session.Load(), kOfxStatOK);
    ASSERT_EQ(session.Describe(), kOfxStatOK);
    ASSERT_EQ(session.DescribeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    Session* shared = session_;
    session_ = &session;
    for (const BadRender& c : kBadRenders) Expect(c, false);
    session_ = shared;
    // The plug-in's suites are the last host's: the shared session's host takes them back.
    ASSERT_EQ(session_->Load(), kOfxStatOK);
}

// A host without a suite the plug-in needs is told so at load; with them back, all is well.
TEST_F(OfxBadInput, MissingSuiteAtLoad) {
    for (bool HostOptions::*suite : {&HostOptions::propertySuite, &HostOptions::effectSuite, &HostOptions::parameterSuite}) {
        HostOptions options;
        options.*suite = false;
        Host host(options);
        Session session(&host, binary_->Plugin(0), BundleUnderTest());
        EXPECT_EQ(session.Load(), kOfxStatErrMissingHostFeature);
        EXPECT_EQ(session.Action(kOfxActionDescribe, nullptr), kOfxStatFailed) << "an action after a failed load";
    }
    // Without the optional suites it loads: it renders on its own thread and posts nothing.
    HostOptions optional;
    optional.threadSuite = optional.messageSuite = false;
    Host bare(optional);
    Session session(&bare, binary_->Plugin(0), BundleUnderTest());
    EXPECT_EQ(session.Load(), kOfxStatOK);
    ASSERT_EQ(session_->Load(), kOfxStatOK);
}

// A host that knows none of the properties that only restate defaults or help it show the
// effect still gets the effect described; one without the tiles property does not, since a
// host's default is tiles.
TEST_F(OfxBadInput, OlderHostsDescriptors) {
    HostOptions older;
    older.descriptorLacks = {kOfxPropShortLabel, kOfxPropLongLabel, kOfxPropPluginDescription,
                             kOfxImageEffectPluginPropHostFrameThreading, kOfxImageEffectPropSupportsMultipleClipPARs,
                             kOfxImageEffectPluginPropFieldRenderTwiceAlways};
    {
        Host host(older);
        Session session(&host, binary_->Plugin(0), BundleUnderTest());
        ASSERT_EQ(session.Load(), kOfxStatOK);
        EXPECT_EQ(session.Describe(), kOfxStatOK);
    }
    HostOptions tiles;
    tiles.descriptorLacks = {kOfxImageEffectPropSupportsTiles};
    {
        Host host(tiles);
        Session session(&host, binary_->Plugin(0), BundleUnderTest());
        ASSERT_EQ(session.Load(), kOfxStatOK);
        EXPECT_NE(session.Describe(), kOfxStatOK);
    }
    // Those refusals were the point; the shared host takes the plug-in back.
    const auto refusals = host_->Refusals();
    EXPECT_EQ(refusals.size() - refusalsBefore_, older.descriptorLacks.size() + 1);
    refusalsBefore_ = refusals.size();
    ASSERT_EQ(session_->Load(), kOfxStatOK);
}

}  // namespace
}  // namespace ofxtest
