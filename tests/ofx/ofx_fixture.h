// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// What the OpenFX tests share: the bundle under test (OFX_BUNDLE in the environment, else the
// build tree's), loaded once a process and taken through setHost, load, describe and describe
// in both contexts; the engine's picture of a source image, which is what the plug-in must
// give; and the check of a whole output buffer against it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ofx_host.h"

namespace ofxtest {

std::string BundleUnderTest();

// The engine's render of `source`'s whole picture (top row first, after the row flip), rows of
// width * pixelBytes bytes, rounded up to 4 as the engine lays them out.
struct EnginePicture {
    std::vector<uint8_t> pixels;
    size_t stride;
};
EnginePicture EngineRender(const TestImage& source, bool vertical, int bandSize);

// "" when `output` holds the engine's picture inside `window` and `fill` everywhere else,
// padding and guards included; otherwise where the first difference is.
std::string CompareOutput(const TestImage& output, const TestImage& source, const EnginePicture& expected,
                          OfxRectI window, uint8_t fill);

class OfxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;  // fails on any refusal of the host's and on images not released

    // An instance in `context`, created; fails the test when it cannot be.
    std::unique_ptr<OfxImageEffectStruct> NewInstance(const char* context = kOfxImageEffectContextFilter);

    static Host* host_;
    static Binary* binary_;
    static Session* session_;
    size_t refusalsBefore_ = 0;
};

}  // namespace ofxtest
