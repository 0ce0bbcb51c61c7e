// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "ofx_fixture.h"

#include <cstdlib>
#include <cstring>

#include "effect/render_record.h"

namespace ofxtest {

// Loads the plug-in under test once and shares it between the suites, then gives the tests the
// engine's own render to compare with. SetUpTestSuite fills the three statics and sets session_
// last, so a non-null session_ means that load, describe and both contexts succeeded; otherwise
// SetUp fails each test. EngineRender turns an OpenFX image, whose y grows upwards, into the
// top-down rows the engine gets. CompareOutput maps the result back and checks the whole output
// buffer, guards and padding included.
Host* OfxTest::host_ = nullptr;
Binary* OfxTest::binary_ = nullptr;
Session* OfxTest::session_ = nullptr;

std::string BundleUnderTest() {
    const char* bundle = std::getenv("OFX_BUNDLE");
    // An empty OFX_BUNDLE counts as unset.
    return bundle && *bundle ? bundle : BANDMIRROR_OFX_BUNDLE;
}

void OfxTest::SetUpTestSuite() {
    // The statics belong to OfxTest, so a later suite derived from it finds the session already
    // there.
    if (session_) return;
    const std::string bundle = BundleUnderTest();
    std::string error;
    std::unique_ptr<Binary> binary = Binary::Open(bundle, &error);
    if (!binary) {
        std::printf("the bundle under test is not usable: %s\n", error.c_str());
        return;
    }
    if (binary->PluginCount() != 1) {
        std::printf("%s holds %d plug-ins, not 1\n", bundle.c_str(), binary->PluginCount());
        return;
    }
    host_ = new Host;
    binary_ = binary.release();
    auto* session = new Session(host_, binary_->Plugin(0), bundle);
    const OfxStatus load = session->Load();
    // Each step runs only if the one before succeeded; otherwise its status is passed along, so
    // `general` ends as the first failure.
    const OfxStatus describe = load == kOfxStatOK ? session->Describe() : load;
    const OfxStatus filter = describe == kOfxStatOK ? session->DescribeInContext(kOfxImageEffectContextFilter) : describe;
    const OfxStatus general = filter == kOfxStatOK ? session->DescribeInContext(kOfxImageEffectContextGeneral) : filter;
    if (general != kOfxStatOK) {
        std::printf("load, describe and describe in both contexts ended with status %d\n", general);
        return;
    }
    session_ = session;
}

// Left empty on purpose of sharing: later suites go on using the same session.
void OfxTest::TearDownTestSuite() {}

void OfxTest::SetUp() {
    ASSERT_NE(session_, nullptr) << "no plug-in to test (see the first lines of the output)";
    refusalsBefore_ = host_->Refusals().size();
    host_->ClearMessages();
}

void OfxTest::TearDown() {
    // GoogleTest calls TearDown even after a fatal failure in SetUp, when there may be no host.
    if (!host_) return;
    const std::vector<std::string> refusals = host_->Refusals();
    // Only refusals since SetUp count. A test that provokes some moves refusalsBefore_ past them.
    for (size_t i = refusalsBefore_; i < refusals.size(); ++i) ADD_FAILURE() << "the host refused: " << refusals[i];
    EXPECT_EQ(host_->ImagesOut(), 0) << "images fetched and never released";
}

std::unique_ptr<OfxImageEffectStruct> OfxTest::NewInstance(const char* context) {
    OfxStatus status = kOfxStatFailed;
    auto instance = session_->CreateInstance(context, &status);
    // ASSERT needs a void function, so the caller must check for null itself.
    EXPECT_NE(instance, nullptr) << "CreateInstance in " << context << ": status " << status;
    return instance;
}

EnginePicture EngineRender(const TestImage& source, bool vertical, int bandSize) {
    const size_t rowBytes = size_t(source.Width()) * source.pixelBytes;
    EnginePicture picture;
    // Rounds up to a multiple of 4: three pixels of 3 bytes make 9, so the stride is 12.
    picture.stride = (rowBytes + 3) & ~size_t{3};
    const size_t rows = size_t(source.Height());
    std::vector<uint8_t> topDown(picture.stride * rows);
    picture.pixels.assign(picture.stride * rows, 0);
    for (size_t r = 0; r < rows; ++r) {
        // y2 is exclusive: with bounds 0 to 48, row 0 is y = 47.
        const int y = source.bounds.y2 - 1 - int(r);
        std::memcpy(topDown.data() + r * picture.stride, const_cast<TestImage&>(source).Pixel(source.bounds.x1, y), rowBytes);
    }
    ParamBlock options = {vertical ? 1 : 0, bandSize};
    RenderRecord record = {};
    record.srcBits = topDown.data();
    record.dstBits = picture.pixels.data();
    record.block = &options;
    record.width = source.Width();
    record.rowBytes = int32_t(rowBytes);
    record.pixelBytes = source.pixelBytes;
    record.height = -source.Height();
    // Cleared pixels mark a failed render for CompareOutput; an image without rows is no failure.
    if (rows && MirrorRenderOneFrame(&record) != kRenderDone) picture.pixels.clear();
    return picture;
}

std::string CompareOutput(const TestImage& output, const TestImage& source, const EnginePicture& expected,
                          OfxRectI window, uint8_t fill) {
    if (expected.pixels.empty() && source.Height() > 0) return "the engine did not render the reference";
    // The whole buffer as it must be: the fill, with the engine's pixels in the window.
    TestImage want = output;
    std::fill(want.buffer.begin(), want.buffer.end(), fill);
    // The copied origin still points into output's buffer; without this, Pixel would not write to
    // `want`.
    want.origin = want.buffer.data() + (output.origin - output.buffer.data());
    const size_t bytes = size_t(output.pixelBytes);
    for (int y = window.y1; y < window.y2; ++y) {
        const size_t topRow = size_t(source.bounds.y2 - 1 - y);
        for (int x = window.x1; x < window.x2; ++x)
            std::memcpy(want.Pixel(x, y), expected.pixels.data() + topRow * expected.stride + size_t(x - source.bounds.x1) * bytes,
                        bytes);
    }
    if (want.buffer == output.buffer) return "";
    // The search needs no bound, as the buffers are equally long and known to differ.
    size_t at = 0;
    while (want.buffer[at] == output.buffer[at]) ++at;
    const ptrdiff_t offset = ptrdiff_t(at) - (output.origin - output.buffer.data());
    const ptrdiff_t stride = output.rowBytes < 0 ? -output.rowBytes : output.rowBytes;
    char where[200];
    if (at < TestImage::kGuard || at >= output.buffer.size() - TestImage::kGuard) {
        std::snprintf(where, sizeof where, "byte %zu of the buffer, in a guard outside the image", at);
    } else {
        // Rows from the origin's row, up or down in memory.
        const ptrdiff_t row = output.rowBytes > 0 ? (offset >= 0 ? offset / stride : -1)
                                                  : (offset <= 0 ? (-offset + stride - 1) / stride : -1);
        // With row bytes -16, offset -28 is row (28 + 15) / 16 = 2, and byte -28 + 32 = 4 of it.
        const ptrdiff_t inRow = offset - row * output.rowBytes;
        std::snprintf(where, sizeof where, "pixel row y=%td, byte %td of the row (x=%td): %u where %u belongs",
                      output.bounds.y1 + row, inRow, output.bounds.x1 + inRow / ptrdiff_t(bytes), output.buffer[at],
                      want.buffer[at]);
    }
    return where;
}

}  // namespace ofxtest
