// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What every editor test runs in: per test a folder of the build tree with a HOME of its own,
// and per command a desktop of its own (gui_session.sh, as for the shell tests): a virtual
// display, a private D-Bus session bus and a short runtime folder, which end with the command.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class EditorTest : public testing::Test {
  protected:
    void SetUp() override;

    fs::path Path(const std::string& name) const { return dir_ / name; }
    // Runs a shell command in the test's folder with HOME there, on a desktop of its own; ""
    // on success, else the command and the end of its output. The output stays in `log`.
    std::string Run(const std::string& command, const std::string& log = "run.log");
    std::string Output(const std::string& log = "run.log") const;
    // Fails the test, saying what to install, when a program is missing.
    void Require(const std::string& program, const std::string& package);
    // The clip as rgba raw video and as an AVI of raw BGRA frames (clip.avi), which the
    // editors read without loss.
    void WriteClip();
    // Every frame of a raw rgba render against the reference, frame f with direction[f] and
    // size[f].
    void ExpectFrames(const std::string& what, const fs::path& rendered, const std::vector<int32_t>& directions,
                      const std::vector<int32_t>& sizes);

    fs::path dir_;
};

std::string Quote(const std::string& text);
