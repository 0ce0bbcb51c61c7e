// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The filter inside libobs: drawn on the GPU (Mesa's llvmpipe under a virtual display), read
// back and compared byte for byte with the engine on the same pixels.
#include <chrono>
#include <climits>
#include <map>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <obs.h>

#include "obs/pictures.h"
#include "obs/obs_runtime.h"

namespace {

using obstest::Picture;

constexpr char kFilterId[] = "band_mirror_filter";

// An image source showing a noise picture, with one Band Mirror filter on it, kept for the
// whole run: each case changes the filter's settings between two frames, as a user would.
struct FilteredPicture {
    Picture picture;
    obs_source_t* source = nullptr;
    obs_source_t* filter = nullptr;
};

std::map<std::tuple<uint32_t, uint32_t, bool>, FilteredPicture> pictures;

void ReleasePictures() {
    for (auto& [key, entry] : pictures) {
        if (entry.filter) obs_source_filter_remove(entry.source, entry.filter);
        obs_source_release(entry.filter);
        obs_source_release(entry.source);
    }
    pictures.clear();
}

class ObsEnvironment : public testing::Environment {
public:
    void SetUp() override {
        const std::string started = obstest::StartObs(1920, 1080);
        ASSERT_EQ(started, "");
        ASSERT_EQ(obstest::LoadModule(obstest::BandMirrorModule()), "");
        ASSERT_EQ(obstest::LoadModule(obstest::ImageSourceModule()), "");
    }
    // Every effect, texture and table the filter made must be gone once libobs is.
    void TearDown() override {
        ReleasePictures();
        EXPECT_EQ(obstest::StopObs(), 0) << "blocks libobs still holds after shutdown";
    }
};

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new ObsEnvironment);

obs_source_t* CreateFilter(const std::string& name, obs_data_t* settings) {
    return obs_source_create_private(kFilterId, name.c_str(), settings);
}

FilteredPicture& PictureFor(uint32_t width, uint32_t height, bool translucent) {
    FilteredPicture& entry = pictures[{width, height, translucent}];
    if (entry.source) return entry;
    const std::string name = std::to_string(width) + "x" + std::to_string(height) + (translucent ? "a" : "");
    entry.picture = obstest::MakePicture(width, height, translucent, width * 7919u + height + (translucent ? 1 : 0));
    const std::string path = std::string(OBS_TEST_DIR) + "/" + name + ".png";
    EXPECT_TRUE(obstest::WritePng(path, entry.picture)) << path;
    entry.source = obstest::CreateImageSource(name, path);
    EXPECT_NE(entry.source, nullptr) << "the image source shows nothing of " << path;
    if (!entry.source) return entry;
    EXPECT_EQ(obs_source_get_width(entry.source), width);
    EXPECT_EQ(obs_source_get_height(entry.source), height);
    entry.filter = CreateFilter("band mirror " + name, nullptr);
    EXPECT_NE(entry.filter, nullptr);
    if (entry.filter) obs_source_filter_add(entry.source, entry.filter);
    return entry;
}

void SetFilter(obs_source_t* filter, bool vertical, long long bandSize) {
    obs_data_t* settings = obs_data_create();
    obs_data_set_bool(settings, "vertical", vertical);
    obs_data_set_int(settings, "band_size", bandSize);
    obs_source_update(filter, settings);
    obs_data_release(settings);
    // The update reaches the filter at the next tick; two frames make sure one has begun since.
    obstest::WaitFrames(2);
}

Picture Draw(const FilteredPicture& entry) {
    Picture drawn;
    drawn.width = entry.picture.width;
    drawn.height = entry.picture.height;
    drawn.rgba = obstest::DrawSource(entry.source, drawn.width, drawn.height);
    return drawn;
}

// ---- The table: every size, direction, band size and alpha --------------------------------

using DrawCase = std::tuple<std::pair<uint32_t, uint32_t>, bool, int32_t, bool>;

class BandMirrorDraw : public testing::TestWithParam<DrawCase> {};

TEST_P(BandMirrorDraw, EqualsTheEngine) {
    const auto [size, vertical, bandSize, translucent] = GetParam();
    FilteredPicture& entry = PictureFor(size.first, size.second, translucent);
    ASSERT_NE(entry.filter, nullptr);
    SetFilter(entry.filter, vertical, bandSize);
    const Picture expected = obstest::EngineMirror(entry.picture, vertical, bandSize);
    EXPECT_EQ(obstest::ComparePictures(expected, Draw(entry), translucent), "");
}

std::string CaseName(const testing::TestParamInfo<DrawCase>& info) {
    const auto [size, vertical, bandSize, translucent] = info.param;
    return std::to_string(size.first) + "x" + std::to_string(size.second) + (vertical ? "_columns_" : "_rows_") +
           std::to_string(bandSize) + (translucent ? "_translucent" : "_opaque");
}

using Size = std::pair<uint32_t, uint32_t>;
INSTANTIATE_TEST_SUITE_P(Table, BandMirrorDraw,
                         testing::Combine(testing::Values(Size{1, 1}, Size{2, 3}, Size{321, 241}, Size{1280, 720},
                                                          Size{1920, 1080}),
                                          testing::Bool(), testing::Values(2, 3, 10, 70, 100), testing::Bool()),
                         CaseName);

// ---- Settings ------------------------------------------------------------------------------

std::string ResizingPath(const Size& size) {
    return std::string(OBS_TEST_DIR) + "/resizing-" + std::to_string(size.first) + "x" +
           std::to_string(size.second) + ".png";
}

// Points the image source at another file (none for 0x0) and waits until it has that size.
void ShowFile(obs_source_t* source, const std::string& path, const Size& size) {
    obs_data_t* settings = obs_data_create();
    obs_data_set_string(settings, "file", path.c_str());
    obs_source_update(source, settings);
    obs_data_release(settings);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((obs_source_get_width(source) != size.first || obs_source_get_height(source) != size.second) &&
           std::chrono::steady_clock::now() < until)
        obstest::WaitFrames(1);
    ASSERT_EQ(obs_source_get_width(source), size.first) << path;
    ASSERT_EQ(obs_source_get_height(source), size.second) << path;
}

// One filter, two frames: the second shows the new settings, not a table kept from the first.
TEST(BandMirrorSettings, UpdateBetweenTwoFrames) {
    FilteredPicture& entry = PictureFor(321, 241, false);
    ASSERT_NE(entry.filter, nullptr);
    const struct {
        bool vertical;
        int32_t bandSize;
    } steps[] = {{false, 10}, {false, 70}, {true, 70}, {true, 3}, {false, 3}};
    Picture previous;
    for (const auto& step : steps) {
        SetFilter(entry.filter, step.vertical, step.bandSize);
        const Picture drawn = Draw(entry);
        EXPECT_EQ(obstest::ComparePictures(obstest::EngineMirror(entry.picture, step.vertical, step.bandSize), drawn, false), "")
            << "vertical " << step.vertical << ", band size " << step.bandSize;
        EXPECT_NE(drawn.rgba, previous.rgba) << "the frame did not change with the settings";
        previous = drawn;
    }
}

// A hand-edited scene collection may hold any number: it draws the nearest size of 2..100.
TEST(BandMirrorSettings, OutOfRangeBandSizesAreClamped) {
    FilteredPicture& entry = PictureFor(321, 241, false);
    ASSERT_NE(entry.filter, nullptr);
    const struct {
        long long stored;
        int32_t drawn;
    } cases[] = {{LLONG_MIN, 2}, {-5, 2}, {0, 2}, {1, 2}, {101, 100}, {1000000, 100}, {1LL << 40, 100}, {LLONG_MAX, 100}};
    for (const auto& c : cases) {
        for (const bool vertical : {false, true}) {
            SetFilter(entry.filter, vertical, c.stored);
            EXPECT_EQ(obstest::ComparePictures(obstest::EngineMirror(entry.picture, vertical, c.drawn), Draw(entry), false), "")
                << "band size " << c.stored << ", vertical " << vertical;
        }
    }
}

// A new filter with no settings: rows, bands of 10.
TEST(BandMirrorSettings, NewFilterDrawsTheDefaults) {
    FilteredPicture& entry = PictureFor(321, 241, false);
    obs_source_t* filter = CreateFilter("band mirror defaults", nullptr);
    ASSERT_NE(filter, nullptr);
    obs_source_t* source = obstest::CreateImageSource("defaults", std::string(OBS_TEST_DIR) + "/321x241.png");
    ASSERT_NE(source, nullptr);
    obs_source_filter_add(source, filter);
    obstest::WaitFrames(2);
    Picture drawn;
    drawn.width = 321;
    drawn.height = 241;
    drawn.rgba = obstest::DrawSource(source, 321, 241);
    EXPECT_EQ(obstest::ComparePictures(obstest::EngineMirror(entry.picture, false, 10), drawn, false), "");
    obs_source_filter_remove(source, filter);
    obs_source_release(filter);
    obs_source_release(source);
}

// A filter after another one cannot draw its source directly: libobs first draws the filter
// before it into a texture. Async sources (media, cameras) and sources that draw themselves
// take the same way. Two Band Mirrors in a chain show the engine's render of its own render.
TEST(BandMirrorSettings, SecondFilterInAChain) {
    const Picture picture = obstest::MakePicture(321, 241, false, 99);
    const std::string path = std::string(OBS_TEST_DIR) + "/chain.png";
    ASSERT_TRUE(obstest::WritePng(path, picture));
    obs_source_t* source = obstest::CreateImageSource("chain", path);
    ASSERT_NE(source, nullptr);
    obs_source_t* first = CreateFilter("band mirror first", nullptr);
    obs_source_t* second = CreateFilter("band mirror second", nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    obs_source_filter_add(source, first);
    obs_source_filter_add(source, second);
    const struct {
        bool firstVertical;
        int32_t firstSize;
        bool secondVertical;
        int32_t secondSize;
    } cases[] = {{false, 10, true, 3}, {true, 70, false, 2}, {false, 100, false, 10}};
    for (const auto& c : cases) {
        SetFilter(first, c.firstVertical, c.firstSize);
        SetFilter(second, c.secondVertical, c.secondSize);
        const Picture expected = obstest::EngineMirror(obstest::EngineMirror(picture, c.firstVertical, c.firstSize),
                                                       c.secondVertical, c.secondSize);
        Picture drawn = picture;
        drawn.rgba = obstest::DrawSource(source, picture.width, picture.height);
        EXPECT_EQ(obstest::ComparePictures(expected, drawn, false), "")
            << c.firstVertical << " " << c.firstSize << ", then " << c.secondVertical << " " << c.secondSize;
    }
    obs_source_filter_remove(source, second);
    obs_source_filter_remove(source, first);
    obs_source_release(second);
    obs_source_release(first);
    obs_source_release(source);
}

// One filter on one source whose size changes between frames, as a user's source does when
// its file or its capture changes: each frame shows the engine's table for the size it has.
// Height-only and width-only steps each leave one direction's table the same size.
TEST(BandMirrorSettings, SourceSizeChangesBetweenFrames) {
    const Size sizes[] = {{0, 0},       {1, 1},      {2, 3},      {321, 241}, {1280, 720}, {1920, 1080},
                          {1920, 241},  {321, 241},  {321, 1080}, {2, 3},     {0, 0},      {1, 1}};
    std::map<Size, Picture> shown;
    for (const Size& size : sizes) {
        if (size.first == 0 || shown.count(size)) continue;
        Picture& picture = shown[size];
        picture = obstest::MakePicture(size.first, size.second, false, size.first * 31u + size.second * 17u + 5);
        ASSERT_TRUE(obstest::WritePng(ResizingPath(size), picture));
    }
    obs_data_t* empty = obs_data_create();
    obs_source_t* source = obs_source_create("image_source", "resizing", empty, nullptr);
    obs_data_release(empty);
    ASSERT_NE(source, nullptr);
    obs_source_t* filter = CreateFilter("band mirror resizing", nullptr);
    ASSERT_NE(filter, nullptr);
    obs_source_filter_add(source, filter);
    for (const bool vertical : {false, true}) {
        SetFilter(filter, vertical, 10);
        for (const Size& size : sizes) {
            SCOPED_TRACE(testing::Message() << (vertical ? "columns, " : "rows, ") << size.first << "x" << size.second);
            ASSERT_NO_FATAL_FAILURE(ShowFile(source, size.first == 0 ? "" : ResizingPath(size), size));
            if (size.first == 0) {
                EXPECT_EQ(obstest::DrawSource(source, 8, 8), std::vector<uint8_t>(8 * 8 * 4, 0));
                continue;
            }
            const Picture& picture = shown[size];
            Picture drawn = picture;
            drawn.rgba = obstest::DrawSource(source, size.first, size.second);
            EXPECT_EQ(obstest::ComparePictures(obstest::EngineMirror(picture, vertical, 10), drawn, false), "");
        }
    }
    obs_source_filter_remove(source, filter);
    obs_source_release(filter);
    obs_source_release(source);
}

// ---- What OBS shows of the filter ----------------------------------------------------------

TEST(BandMirrorKind, DefaultsAndProperties) {
    obs_data_t* defaults = obs_get_source_defaults(kFilterId);
    ASSERT_NE(defaults, nullptr);
    EXPECT_FALSE(obs_data_get_bool(defaults, "vertical"));
    EXPECT_EQ(obs_data_get_int(defaults, "band_size"), 10);
    obs_data_release(defaults);

    EXPECT_EQ(obs_get_source_output_flags(kFilterId), static_cast<uint32_t>(OBS_SOURCE_VIDEO));
    obs_properties_t* props = obs_get_source_properties(kFilterId);
    ASSERT_NE(props, nullptr);
    obs_property_t* vertical = obs_properties_get(props, "vertical");
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(obs_property_get_type(vertical), OBS_PROPERTY_BOOL);
    EXPECT_STREQ(obs_property_description(vertical), "Vertical bands");
    obs_property_t* size = obs_properties_get(props, "band_size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(obs_property_get_type(size), OBS_PROPERTY_INT);
    EXPECT_EQ(obs_property_int_type(size), OBS_NUMBER_SLIDER);
    EXPECT_EQ(obs_property_int_min(size), 2);
    EXPECT_EQ(obs_property_int_max(size), 100);
    EXPECT_EQ(obs_property_int_step(size), 1);
    EXPECT_STREQ(obs_property_int_suffix(size), " px");
    EXPECT_STREQ(obs_property_description(size), "Band size");
    obs_properties_destroy(props);
}

// The names come from the locale files in the data folder, English and Traditional Chinese.
TEST(BandMirrorKind, NamesInBothLocales) {
    const struct {
        const char* locale;
        const char* name;
        const char* vertical;
        const char* size;
    } locales[] = {{"zh-TW", "鏡射", "垂直", "鏡射大小"}, {"en-US", "Band Mirror", "Vertical bands", "Band size"}};
    for (const auto& l : locales) {
        obs_set_locale(l.locale);
        EXPECT_STREQ(obs_source_get_display_name(kFilterId), l.name) << l.locale;
        obs_properties_t* props = obs_get_source_properties(kFilterId);
        ASSERT_NE(props, nullptr);
        EXPECT_STREQ(obs_property_description(obs_properties_get(props, "vertical")), l.vertical) << l.locale;
        EXPECT_STREQ(obs_property_description(obs_properties_get(props, "band_size")), l.size) << l.locale;
        obs_properties_destroy(props);
    }
}

// A source that shows nothing (an image source without a file is 0x0): the filter draws
// nothing, and the target keeps what it was cleared to.
TEST(BandMirrorKind, DrawsNothingAtZeroSize) {
    obs_data_t* settings = obs_data_create();
    obs_source_t* empty = obs_source_create("image_source", "empty", settings, nullptr);
    obs_data_release(settings);
    ASSERT_NE(empty, nullptr);
    obs_source_t* filter = CreateFilter("band mirror empty", nullptr);
    ASSERT_NE(filter, nullptr);
    obs_source_filter_add(empty, filter);
    obstest::WaitFrames(2);
    EXPECT_EQ(obs_source_get_width(empty), 0u);
    const std::vector<uint8_t> drawn = obstest::DrawSource(empty, 8, 8);
    EXPECT_EQ(drawn, std::vector<uint8_t>(8 * 8 * 4, 0));
    obs_source_filter_remove(empty, filter);
    obs_source_release(filter);
    obs_source_release(empty);
}

// The comparison's control: without the filter the image source draws its picture's own
// pixels, so a difference in the cases above is the filter's.
TEST(BandMirrorKind, WithoutTheFilterThePictureIsDrawnAsItIs) {
    FilteredPicture& entry = PictureFor(1280, 720, false);
    ASSERT_NE(entry.filter, nullptr);
    obs_source_set_enabled(entry.filter, false);
    obstest::WaitFrames(2);
    EXPECT_EQ(obstest::ComparePictures(entry.picture, Draw(entry), false), "");
    obs_source_set_enabled(entry.filter, true);
    obstest::WaitFrames(2);
    SetFilter(entry.filter, false, 10);
    EXPECT_EQ(obstest::ComparePictures(obstest::EngineMirror(entry.picture, false, 10), Draw(entry), false), "");
}

}  // namespace
