// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Flowblade 2.8 with the Band Mirror entry: its own start-up code loads filters.xml from a
// copy of its tree and offers the filter in its group, or reports the MLT service missing
// without bandmirror.so; a project made and saved by its own objects, loaded again and
// rendered by its render consumer, gives the reference at every frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor_session.h"
#include "reference/editor_clip.h"

namespace {

const char kFlowbladeTree[] = "/usr/share/flowblade/Flowblade";

class Flowblade : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(Require("flowblade", "flowblade"));
        ASSERT_NO_FATAL_FAILURE(Require("ffmpeg", "ffmpeg"));
        ASSERT_TRUE(fs::is_regular_file(fs::path(kFlowbladeTree) / "res/filters/filters.xml"))
            << "Flowblade's filters.xml is not where Flowblade 2.8 keeps it";
        // A copy of its tree of links, with a filters.xml of its own into which the entry goes.
        ASSERT_EQ(Run(std::string("cp -rs ") + kFlowbladeTree + " tree && rm tree/res/filters/filters.xml && cp " +
                      kFlowbladeTree + "/res/filters/filters.xml tree/res/filters/"),
                  "");
        empty_ = Path("no-filters");
        fs::create_directories(empty_);
    }

    void AddEntry() {
        ASSERT_EQ(Run(std::string(FLOWBLADE_ENTRY_SCRIPT) + " add tree/res/filters/filters.xml " + FLOWBLADE_ENTRY),
                  "");
    }

    // Flowblade's modules with MLT's frei0r filters from `filters` alone.
    std::string Driver(const fs::path& filters, const std::string& arguments, const std::string& log) {
        return Run("MLT_FREI0R_PLUGIN_PATH=" + Quote(filters.string()) + " /usr/bin/python3 " + FLOWBLADE_DRIVER + " " +
                       arguments,
                   log);
    }

    fs::path empty_;
};

const char kListed[] = "filter\tDistort\tBand Mirror\tfrei0r.bandmirror\n";
const char kCheckbox[] =
    "property\tfrei0r.bandmirror\t0\t0\teditor=booleancheckbox displayname=Vertical!bands\n";
const char kKeyFramedSize[] =
    "property\tfrei0r.bandmirror\t1\t0=0.1\trange_in=2,100 range_out=0.02,1.0 editor=keyframe_editor "
    "exptype=keyframe_hcs displayname=Band!size\n";
const char kServiceMissing[] = "MLT service frei0r.bandmirror not found.";

TEST_F(Flowblade, LoaderOffersTheFilterInItsGroup) {
    ASSERT_NO_FATAL_FAILURE(AddEntry());
    ASSERT_EQ(Driver(BANDMIRROR_DIR, "filters tree", "filters.log"), "");
    const std::string listing = Output("filters.log");
    EXPECT_NE(listing.find(kListed), std::string::npos) << listing;
    EXPECT_NE(listing.find(kCheckbox), std::string::npos);
    EXPECT_NE(listing.find(kKeyFramedSize), std::string::npos);
    EXPECT_EQ(listing.find(kServiceMissing), std::string::npos);
}

// The negative controls: the .so moved away, and the entry not installed.
TEST_F(Flowblade, LoaderReportsTheServiceMissingWithoutTheFilter) {
    ASSERT_NO_FATAL_FAILURE(AddEntry());
    ASSERT_EQ(Driver(empty_, "filters tree", "filters.log"), "");
    const std::string listing = Output("filters.log");
    EXPECT_NE(listing.find(kServiceMissing), std::string::npos) << listing;
    EXPECT_EQ(listing.find(kListed), std::string::npos);
}

TEST_F(Flowblade, LoaderOffersNothingWithoutTheEntry) {
    ASSERT_EQ(Driver(BANDMIRROR_DIR, "filters tree", "filters.log"), "");
    const std::string listing = Output("filters.log");
    EXPECT_NE(listing.find("filter\tDistort\tMirror\tmirror\n"), std::string::npos) << "no stock filter listed";
    EXPECT_EQ(listing.find("frei0r.bandmirror"), std::string::npos);
}

// Key frames set as the key-frame editor writes them (0 -> 10, 11 -> 70 pixels, which its
// ranges turn into 0.0999... and 0.7) and the checkbox on, saved as .flb, loaded and rendered
// in a second process as Flowblade's own render does.
TEST_F(Flowblade, SavedProjectRendersTheReference) {
    ASSERT_NO_FATAL_FAILURE(AddEntry());
    ASSERT_NO_FATAL_FAILURE(WriteClip());
    // A profile of exactly the clip's size, among Flowblade's user profiles.
    const fs::path profiles = Path("home/.local/share/flowblade/user_profiles");
    fs::create_directories(profiles);
    std::ofstream(profiles / "band-mirror-test")
        << "description=Band Mirror test\nframe_rate_num=25\nframe_rate_den=1\nwidth=" << editor_clip::kWidth
        << "\nheight=" << editor_clip::kRows << "\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
        << "display_aspect_num=" << editor_clip::kWidth << "\ndisplay_aspect_den=" << editor_clip::kRows
        << "\ncolorspace=709\n";
    const std::string keys = "0=" + std::to_string(editor_clip::kFirstSize) + ";" +
                             std::to_string(editor_clip::kLastFrame) + "=" + std::to_string(editor_clip::kLastSize);
    ASSERT_EQ(Driver(BANDMIRROR_DIR, "save tree \"$PWD/clip.avi\" 'Band Mirror test' " +
                                         std::to_string(editor_clip::kDirection) + " '" + keys + "' \"$PWD/clip.flb\"",
                     "save.log"),
              "");
    ASSERT_EQ(Driver(BANDMIRROR_DIR, "render tree \"$PWD/clip.flb\" \"$PWD/out.rgba\" " +
                                         std::to_string(editor_clip::kFrames),
                     "render.log"),
              "");
    ExpectFrames("Flowblade", Path("out.rgba"), std::vector<int32_t>(editor_clip::kFrames, editor_clip::kDirection),
                 std::vector<int32_t>(std::begin(editor_clip::kSizes), std::end(editor_clip::kSizes)));
}

}  // namespace
