// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// melt with parallel frame rendering (real_time=-4, as the editors' previews run MLT) and the
// TSan-built filter, under the TSan runtime. MLT 7.12 made an instance for each render thread
// here and updated the instances at once, each from its own thread only: state shared between
// instances is what could race. TSan must report nothing inside bandmirror.so (MLT's own
// reports are its business), and every frame must still be the reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frei0r/raw_frames.h"
#include "reference/editor_clip.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reports of a TSan log that name the filter's module in one of their stacks.
std::string ReportsInTheFilter(const std::string& log) {
    std::string found;
    size_t at = 0;
    while ((at = log.find("WARNING: ThreadSanitizer", at)) != std::string::npos) {
        const size_t end = log.find("==================", at);
        const std::string report = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (report.find("bandmirror") != std::string::npos) found += report + "\n";
        at += 1;
    }
    return found;
}

TEST(MeltParallel, FourRenderThreadsRaceNowhereInTheFilter) {
    ASSERT_EQ(std::system("command -v melt >/dev/null && command -v ffmpeg >/dev/null"), 0)
        << "melt and ffmpeg are needed: apt-get install melt ffmpeg (scripts/setup.sh installs them)";
    const fs::path dir = fs::path(MLT_TEST_DIR);
    fs::remove_all(dir);
    fs::create_directories(dir / "no-ladspa");
    WriteFile((dir / "clip.rgba").string(), editor_clip::Clip(4));
    std::ofstream(dir / "profile") << "description=test\nframe_rate_num=25\nframe_rate_den=1\nwidth=" << editor_clip::kWidth
                                   << "\nheight=" << editor_clip::kRows << "\nprogressive=1\nsample_aspect_num=1\n"
                                   << "sample_aspect_den=1\ndisplay_aspect_num=" << editor_clip::kWidth
                                   << "\ndisplay_aspect_den=" << editor_clip::kRows << "\ncolorspace=709\n";
    // Without ASLR, as for every TSan test: gcc's runtime refuses wide mmap randomisation.
    const std::string noAslr =
        std::system("setarch $(uname -m) -R true >/dev/null 2>&1") == 0 ? "setarch $(uname -m) -R " : "";
    std::ostringstream command;
    command << "cd " << dir << " && ffmpeg -hide_banner -nostdin -v error -y -f rawvideo -pix_fmt rgba -s "
            << editor_clip::kWidth << "x" << editor_clip::kRows << " -r 25 -i clip.rgba -vf format=bgra -c:v rawvideo clip.avi"
            // LADSPA_PATH: MLT's jackrack module dlopens every LADSPA plug-in at start, and
            // swh-plugins' constructors deadlock in bindtextdomain under the TSan runtime.
            << " && " << noAslr << "env LD_PRELOAD=" << TSAN_RUNTIME << " TSAN_OPTIONS=exitcode=0 LADSPA_PATH=\"$PWD/no-ladspa\""
            << " MLT_FREI0R_PLUGIN_PATH=" << TSAN_FILTER_DIR
            << " timeout 240 melt -silent -profile ./profile clip.avi out=" << editor_clip::kFrames - 1
            << " -attach-clip frei0r.bandmirror 0=1 '1=0=0.1;" << editor_clip::kFrames - 1 << "=0.7'"
            << " -consumer avformat:out.rgba f=rawvideo vcodec=rawvideo pix_fmt=rgba an=1 real_time=-4"
            << " >melt.log 2>&1";
    ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str() << "\n" << ReadText(dir / "melt.log");
    const std::string log = ReadText(dir / "melt.log");
    EXPECT_EQ(ReportsInTheFilter(log), "");

    const std::vector<uint8_t> out = ReadFile((dir / "out.rgba").string());
    const size_t frameBytes = static_cast<size_t>(editor_clip::kWidth) * editor_clip::kRows * 4;
    ASSERT_EQ(out.size(), editor_clip::kFrames * frameBytes) << log;
    for (int f = 0; f < editor_clip::kFrames; ++f)
        EXPECT_EQ(FirstDifference(out.data() + f * frameBytes,
                                  editor_clip::Expected(f, 4, editor_clip::kDirection, editor_clip::kSizes[f]),
                                  editor_clip::kWidth),
                  "")
            << "frame " << f;
}

}  // namespace
