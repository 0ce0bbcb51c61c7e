// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The progress bar of a long render, on standard error: frames done, frames a second and,
// with a known total, a bar and the time left. No Windows header.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

// One line of the bar; total 0 means unknown.
std::string FormatProgress(uint64_t done, uint64_t total, double seconds);

class Progress {
public:
    // Draws on stream only when shown; total 0 means unknown.
    Progress(std::FILE* stream, bool shown, uint64_t total);
    // A frame more is done; redraws at most a few times a second.
    void FrameDone();
    // The last line, kept on the screen.
    void Finish();

private:
    void Draw();

    using Clock = std::chrono::steady_clock;
    std::FILE* stream_;
    bool shown_;
    uint64_t total_, done_ = 0;
    Clock::time_point start_, lastDrawn_;
    size_t lastWidth_ = 0;
};
