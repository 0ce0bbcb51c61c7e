// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Pitivi 2022.06 lists every GStreamer element whose class holds "Effect" and "Video": its
// effects manager must offer frei0r-filter-band-mirror as "Band Mirror" (the filter's own
// name; the category comes from Pitivi's list of element names alone, which does not know
// it). GES's ges-launch-1.0, Pitivi's engine on the command line, renders a timeline with
// the effect. Without bandmirror.so in GStreamer's frei0r path, neither happens.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "editor_session.h"
#include "reference/editor_clip.h"

namespace {

class Pitivi : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Require("pitivi", "pitivi"));
        ASSERT_NO_FATAL_FAILURE(Require("ges-launch-1.0", "ges1.0-tools"));
        ASSERT_NO_FATAL_FAILURE(Require("ffmpeg", "ffmpeg"));
        fs::create_directories(Path("no-filters"));
    }

    // GStreamer with frei0r filters from `filters` alone and a registry of this test's own,
    // so that a registry made with another folder is never reused.
    std::string WithFilters(const fs::path& filters, const std::string& command, const std::string& log) {
        return Run("FREI0R_PATH=" + Quote(filters.string()) + " GST_REGISTRY=\"$PWD/" + log + ".registry\" " + command,
                   log);
    }

    // A timeline (ges-launch's description of one, or a project) rendered as raw BGRA in AVI,
    // the form in which ges-launch writes every frame, then unwrapped to rgba.
    std::string Render(const fs::path& filters, const std::string& timeline) {
        const std::string failure =
            WithFilters(filters,
                        "ges-launch-1.0 --no-interactive " + timeline +
                            " -o \"file://$PWD/out.avi\" --format 'video/x-msvideo:video/x-raw,format=BGRA'",
                        "ges-launch.log");
        if (!failure.empty()) return failure;
        return Run("ffmpeg -hide_banner -nostdin -v error -y -i out.avi -f rawvideo -pix_fmt rgba out.rgba", "unwrap.log");
    }

    // The clip with the effect and these settings, in ges-launch's own timeline description.
    std::string Described(const std::string& settings) {
        return "-t video --video-caps 'video/x-raw,width=" + std::to_string(editor_clip::kWidth) +
               ",height=" + std::to_string(editor_clip::kRows) +
               ",framerate=25/1' +clip \"file://$PWD/clip.avi\" +effect frei0r-filter-band-mirror " + settings;
    }
};

TEST_F(Pitivi, EffectsManagerListsBandMirror) {
    ASSERT_EQ(WithFilters(BANDMIRROR_DIR, std::string("/usr/bin/python3 ") + PITIVI_EFFECTS + " frei0r-filter-band-mirror",
                          "effects.log"),
              "");
    EXPECT_NE(Output("effects.log").find("effect\tBand Mirror\tUncategorized\tvideo\n"), std::string::npos)
        << Output("effects.log");
}

TEST_F(Pitivi, EffectsManagerListsNothingWithoutTheFilter) {
    ASSERT_EQ(WithFilters(Path("no-filters"),
                          std::string("/usr/bin/python3 ") + PITIVI_EFFECTS + " frei0r-filter-band-mirror", "effects.log"),
              "");
    EXPECT_NE(Output("effects.log").find("missing\n"), std::string::npos) << Output("effects.log");
}

TEST_F(Pitivi, GesLaunchRendersTheReference) {
    ASSERT_NO_FATAL_FAILURE(WriteClip());
    struct Case {
        const char* settings;
        int32_t direction, size;
    };
    for (const Case& c : {Case{"set-vertical true set-band-size 0.3", 1, 30},
                          Case{"set-vertical false set-band-size 0.07", 0, 7}}) {
        ASSERT_EQ(Render(BANDMIRROR_DIR, Described(c.settings)), "");
        ExpectFrames(std::string("ges-launch ") + c.settings, Path("out.rgba"),
                     std::vector<int32_t>(editor_clip::kFrames, c.direction),
                     std::vector<int32_t>(editor_clip::kFrames, c.size));
    }
}

TEST_F(Pitivi, GesLaunchFailsWithoutTheFilter) {
    ASSERT_NO_FATAL_FAILURE(WriteClip());
    EXPECT_NE(Render(Path("no-filters"), Described("set-vertical true set-band-size 0.3")), "");
    EXPECT_FALSE(fs::exists(Path("out.rgba")));
}

// Pitivi's own project format: GES writes the .xges (as Pitivi saves through GES), with the
// band size key-framed as Pitivi's key-frame curves bind it; ges-launch renders the project.
TEST_F(Pitivi, GesLaunchRendersTheKeyFramedProject) {
    ASSERT_NO_FATAL_FAILURE(WriteClip());
    ASSERT_EQ(WithFilters(BANDMIRROR_DIR,
                          std::string("/usr/bin/python3 ") + PITIVI_PROJECT + " \"$PWD/clip.avi\" " +
                              std::to_string(editor_clip::kWidth) + " " + std::to_string(editor_clip::kRows) +
                              " '0=" + std::to_string(editor_clip::kFirstSize / 100.0) + ";" +
                              std::to_string(editor_clip::kLastFrame) + "=" +
                              std::to_string(editor_clip::kLastSize / 100.0) + "' \"$PWD/clip.xges\"",
                          "project.log"),
              "");
    ASSERT_EQ(Render(BANDMIRROR_DIR, "--load \"$PWD/clip.xges\""), "");
    ExpectFrames("ges-launch --load clip.xges", Path("out.rgba"),
                 std::vector<int32_t>(editor_clip::kFrames, editor_clip::kDirection),
                 std::vector<int32_t>(std::begin(editor_clip::kSizes), std::end(editor_clip::kSizes)));
}

}  // namespace
