// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The host's loader on what is not a plug-in: a bundle without its binary, and a binary that
// loads but lacks the two exports (an empty library the test builds). Each is reported as
// what it is. tests/ofx/CMakeLists.txt also runs the whole table on both, which must fail.
#include <gtest/gtest.h>

#include "ofx_host.h"

namespace ofxtest {
namespace {

TEST(OfxBundle, WithoutABinary) {
    std::string error;
    EXPECT_EQ(Binary::Open(OFX_EMPTY_BUNDLE, &error), nullptr);
    EXPECT_NE(error.find("no plug-in binary in the bundle"), std::string::npos) << error;
}

TEST(OfxBundle, ABinaryWithoutTheExports) {
    std::string error;
    EXPECT_EQ(Binary::Open(OFX_NO_EXPORTS_BUNDLE, &error), nullptr);
    EXPECT_NE(error.find("does not export OfxGetNumberOfPlugins and OfxGetPlugin"), std::string::npos) << error;
}

TEST(OfxBundle, TheBinaryPathIsTheBundlesOwn) {
#ifdef _WIN32
    EXPECT_EQ(Binary::BinaryPath("dir/Name.ofx.bundle/"), "dir/Name.ofx.bundle/Contents/Win64/Name.ofx");
#else
    EXPECT_EQ(Binary::BinaryPath("dir/Name.ofx.bundle/"), "dir/Name.ofx.bundle/Contents/Linux-x86-64/Name.ofx");
#endif
}

}  // namespace
}  // namespace ofxtest
