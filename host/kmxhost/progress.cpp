// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "progress.h"

#include <cmath>

#include "counted.h"

namespace {

// Keeps one status line on a stream and rewrites it in place. FrameDone counts a frame and, at
// most once per kRedrawEvery, calls Draw, which has FormatProgress turn the count and the time
// since construction into text. Finish draws without that time check and ends the line, so it
// belongs after the last FrameDone. The rate is an average over the whole run, not the recent
// speed.
constexpr int kBarCells = 24;
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

// Rounds up, so 0.2 seconds left reads 0:01 and not 0:00; 3725 seconds read 1:02:05.
std::string TimeText(double seconds) {
    // long is 32 bits on Windows: a long clip at a slow rate needs more.
    const long long whole = static_cast<long long>(std::ceil(seconds));
    char text[48];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string FormatProgress(uint64_t done, uint64_t total, double seconds) {
    const double rate = seconds > 0 ? done / seconds : 0;
    char text[128];
    if (total == 0) {
        std::snprintf(text, sizeof text, "%s  %.1f fps", Counted(done, "frame").c_str(), rate);
        return text;
    }
    // Without this cap a done above total would wrap total - shown and make the count of dots
    // negative.
    const uint64_t shown = done < total ? done : total;
    // Multiplies before dividing, as shown / total alone would be 0 until the end: 30 of 120
    // frames fill 30 * 24 / 120 = 6 cells.
    const int filled = static_cast<int>(shown * kBarCells / total);
    const std::string bar = std::string(filled, '#') + std::string(kBarCells - filled, '.');
    const std::string left = rate > 0 ? TimeText((total - shown) / rate) + " left" : "";
    // The noun goes with the total: "0/1 frame", "1/2 frames".
    std::snprintf(text, sizeof text, "[%s] %llu/%s  %.1f fps  %s", bar.c_str(), static_cast<unsigned long long>(shown),
                  Counted(total, "frame").c_str(), rate, left.c_str());
    return text;
}

Progress::Progress(std::FILE* stream, bool shown, uint64_t total)
    : stream_(stream), shown_(shown), total_(total), start_(Clock::now()), lastDrawn_(start_) {}

void Progress::FrameDone() {
    ++done_;
    if (shown_ && Clock::now() - lastDrawn_ >= kRedrawEvery) Draw();
}

void Progress::Finish() {
    if (!shown_) return;
    Draw();
    std::fputc('\n', stream_);
    std::fflush(stream_);
}

void Progress::Draw() {
    lastDrawn_ = Clock::now();
    const double seconds = std::chrono::duration<double>(lastDrawn_ - start_).count();
    const std::string line = FormatProgress(done_, total_, seconds);
    // Shorter lines than the last one must wipe its tail.
    const size_t pad = lastWidth_ > line.size() ? lastWidth_ - line.size() : 0;
    std::fprintf(stream_, "\r%s%*s", line.c_str(), static_cast<int>(pad), "");
    std::fflush(stream_);
    lastWidth_ = line.size();
}
