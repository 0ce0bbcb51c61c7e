// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The editors' clip through kmxhost render and the real mirror.kmx: the same 321x241 frames
// and key frames (0 -> 10, 11 -> 70, vertical) must give the same reference as Kdenlive,
// Shotcut, Flowblade and Pitivi do, one host more.
#include <gtest/gtest.h>

#include <string>

#include "program_run.h"
#include "reference/editor_clip.h"

namespace {

TEST(EditorClip, KmxhostRendersTheEditorsReference) {
    const std::vector<uint8_t> clip = editor_clip::Clip(3);
    const ProgramRun run = RunKmxhost("render --raw " + std::to_string(editor_clip::kWidth) + "x" +
                                          std::to_string(editor_clip::kRows) + " --quiet --key 0:v:" +
                                          std::to_string(editor_clip::kFirstSize) + " --key " +
                                          std::to_string(editor_clip::kLastFrame) + ":v:" +
                                          std::to_string(editor_clip::kLastSize),
                                      std::string(clip.begin(), clip.end()));
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    const size_t frameBytes = static_cast<size_t>(editor_clip::kWidth) * editor_clip::kRows * 3;
    ASSERT_EQ(run.out.size(), editor_clip::kFrames * frameBytes);
    for (int f = 0; f < editor_clip::kFrames; ++f) {
        const std::vector<uint8_t> expected = editor_clip::Expected(f, 3, editor_clip::kDirection, editor_clip::kSizes[f]);
        EXPECT_TRUE(run.out.compare(f * frameBytes, frameBytes, std::string(expected.begin(), expected.end())) == 0)
            << "frame " << f << " (band size " << editor_clip::kSizes[f] << ")";
    }
}

}  // namespace
