// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost render under Wine, through the real mirror.kmx: raw frames through pipes and
// pictures through files, frame by frame against the loop-form reference, and the bad inputs.
#include <windows.h>

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <random>

#include "program_run.h"
#include "reference/frame.h"
#include "reference/mirror_reference.h"

namespace {

struct Options {
    int32_t direction, size;
};

// --key 0:h:10 --key 9:v:70 over 12 frames: the sizes of the interpolation's worked example,
// the direction of the earlier key until the later one's time, then the last key holding.
const char kTwoKeys[] = "--key 0:h:10 --key 9:v:70";
const Options kTwoKeyFrames[] = {{0, 10}, {0, 17}, {0, 23}, {0, 30}, {0, 37}, {0, 43},
                                 {0, 50}, {0, 57}, {0, 63}, {1, 70}, {1, 70}, {1, 70}};

// Random frames as ffmpeg's rawvideo bgr24 lays them out: top row first, no row padding.
std::vector<TestFrame> RandomFrames(int32_t width, int32_t height, int count, uint32_t seed) {
    std::vector<TestFrame> frames;
    for (int i = 0; i < count; ++i) {
        frames.emplace_back(width, height, 3, true);
        frames.back().FillRandom(seed + i);
    }
    return frames;
}

std::string RawBytes(const std::vector<TestFrame>& frames) {
    std::string bytes;
    for (const TestFrame& frame : frames)
        for (int32_t r = 0; r < frame.rows; ++r)
            bytes.append(reinterpret_cast<const char*>(frame.Row(r)), static_cast<size_t>(frame.width) * 3);
    return bytes;
}

TestFrame Expected(const TestFrame& source, Options options) {
    TestFrame rendered(source.width, source.rows, 3, true);
    reference::Mirror(source, &rendered, options.direction, options.size, 0, static_cast<int64_t>(source.width) * 3);
    return rendered;
}

size_t Lines(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// The running test's own scratch folder, empty.
std::string Folder() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return ScratchFolder(std::string(test->test_suite_name()) + "." + test->name());
}

// A console program's text on standard output: its line ends come as \r\n.
std::string TextOf(const std::string& out) {
    std::string text;
    for (char c : out)
        if (c != '\r') text.push_back(c);
    return text;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// A picture file of the frame's pixels, top row first.
void WritePng(const std::string& path, const TestFrame& frame) {
    EXPECT_TRUE(stbi_write_png(path.c_str(), frame.width, frame.rows, 3, frame.Row(0), static_cast<int>(frame.stride)))
        << path;
}

// A written frame, in the layout of the reference (top-down, rows padded).
bool ReadPng(const std::string& path, TestFrame* frame) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels) return false;
    *frame = TestFrame(width, height, 3, true);
    std::fill(frame->memory.begin(), frame->memory.end(), TestFrame::kGuardValue);
    for (int r = 0; r < height; ++r) std::copy_n(pixels + static_cast<size_t>(r) * width * 3, width * 3, frame->Row(r));
    stbi_image_free(pixels);
    return true;
}

bool SamePicture(const TestFrame& a, const TestFrame& b) {
    if (a.width != b.width || a.rows != b.rows) return false;
    for (int32_t r = 0; r < a.rows; ++r)
        if (!std::equal(a.Row(r), a.Row(r) + a.width * 3, b.Row(r))) return false;
    return true;
}

// --- Raw frames -----------------------------------------------------------------------------

class RawStream : public testing::TestWithParam<std::pair<int32_t, int32_t>> {};

// Widths of 64 pixels have rows of whole words; 101 pixels need the DIB's row padding.
TEST_P(RawStream, MatchesTheReferenceFrameByFrame) {
    const int32_t width = GetParam().first, height = GetParam().second;
    const std::vector<TestFrame> frames = RandomFrames(width, height, 12, 40);
    const ProgramRun run = RunKmxhost("render --raw " + std::to_string(width) + "x" + std::to_string(height) + " " +
                                          kTwoKeys,
                                      RawBytes(frames));
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    const size_t frameBytes = static_cast<size_t>(width) * 3 * height;
    ASSERT_EQ(run.out.size(), frames.size() * frameBytes);
    for (size_t n = 0; n < frames.size(); ++n) {
        const std::string expected = RawBytes({Expected(frames[n], kTwoKeyFrames[n])});
        EXPECT_TRUE(run.out.compare(n * frameBytes, frameBytes, expected) == 0) << "frame " << n;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, RawStream, testing::Values(std::make_pair(64, 48), std::make_pair(101, 37)));

// A stream that ends early: inside a frame, or on a frame's end but short of --frames.
TEST(RawStream, EndingEarlyKeepsTheWholeFramesBeforeIt) {
    const std::vector<TestFrame> frames = RandomFrames(33, 20, 4, 7);
    const std::string whole = RawBytes(frames);
    const size_t frameBytes = whole.size() / 4;
    struct Case {
        std::string options;
        size_t inputBytes, framesOut;
        std::string error;
    };
    const Case cases[] = {
        {"", whole.size() - 1000, 3, "kmxhost: standard input ends inside frame 3 (980 of 1980 bytes); it is not written\n"},
        {"--frames 3", 2 * frameBytes, 2, "kmxhost: standard input ended after 2 of 3 frames\n"},
        {"--frames 4", 3 * frameBytes + 10, 3, "kmxhost: standard input ends inside frame 3 (10 of 1980 bytes); it is not written\n"},
        {"--frames 1", 0, 0, "kmxhost: standard input ended after 0 of 1 frame\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run =
            RunKmxhost("render --raw 33x20 --quiet " + c.options + " " + kTwoKeys, whole.substr(0, c.inputBytes));
        EXPECT_EQ(run.exitCode, 1u) << c.options << " " << c.inputBytes;
        EXPECT_EQ(run.err, c.error) << c.options << " " << c.inputBytes;
        std::string expected;
        for (size_t n = 0; n < c.framesOut; ++n) expected += RawBytes({Expected(frames[n], kTwoKeyFrames[n])});
        EXPECT_TRUE(run.out == expected) << c.options << ": " << run.out.size() << " bytes out, " << expected.size()
                                         << " expected";
    }
}

TEST(RawStream, BandSizesOutsideTwoToHundredGoToTheModuleWithAWarning) {
    const std::vector<TestFrame> frames = RandomFrames(40, 30, 2, 3);
    const ProgramRun run = RunKmxhost("render --raw 40x30 --key 0:h:1 --key 1:v:150", RawBytes(frames));
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err,
              "kmxhost: warning: the key at time 0 has band size 1, outside 2..100; the module gets it as it is\n"
              "kmxhost: warning: the key at time 1 has band size 150, outside 2..100; the module gets it as it is\n");
    EXPECT_TRUE(run.out == RawBytes({Expected(frames[0], {0, 1}), Expected(frames[1], {1, 150})}));
}

TEST(RawStream, AModuleErrorIsItsOwnMessageAfterTheFramesItRendered) {
    const std::vector<TestFrame> frames = RandomFrames(16, 8, 4, 9);
    const ProgramRun run = RunKmxhost("render --raw 16x8 --module failing.kmx --key 0:h:10", RawBytes(frames));
    EXPECT_NE(run.exitCode, 0u);
    EXPECT_EQ(run.err, "kmxhost: frame 2: the module says: not enough memory for this frame\n");
    EXPECT_TRUE(run.out == RawBytes({frames[0], frames[1]})) << "failing.kmx copies frames 0 and 1";
}

// Without keys of the caller's, the module's own sample clip: horizontal bands from 10 to 70
// over times 0 to 9.
TEST(RawStream, WithoutKeysTheSampleClipKeysApply) {
    const std::vector<TestFrame> frames = RandomFrames(24, 90, 11, 5);
    const ProgramRun run = RunKmxhost("render --raw 24x90", RawBytes(frames));
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const int sizes[] = {10, 17, 23, 30, 37, 43, 50, 57, 63, 70, 70};
    std::string expected;
    for (int n = 0; n < 11; ++n) expected += RawBytes({Expected(frames[n], {0, sizes[n]})});
    EXPECT_TRUE(run.out == expected);
}

// A key file of as many keys as frames, one at every time, so that frame t shows key t's own
// options: 65,536 keys, the most movable blocks a process holds under Wine, and well past it.
// Each key's options differ from its neighbours', so a key lost or a lookup that stops short
// shows in the frames after it.
TEST(RawStream, EveryKeyOfALongKeyFileIsUsed) {
    const std::string folder = Folder();
    const TestFrame source = RandomFrames(12, 10, 1, 21)[0];
    const std::string frame = RawBytes({source});
    auto optionsAt = [](uint32_t t) { return Options{static_cast<int32_t>(t / 3 % 2), static_cast<int32_t>(2 + t * 7 % 5)}; };
    std::string expected[2][7];  // by direction and size
    for (int32_t direction = 0; direction < 2; ++direction)
        for (int32_t size = 2; size < 7; ++size) expected[direction][size] = RawBytes({Expected(source, {direction, size})});
    for (const uint32_t count : {65536u, 100000u}) {
        std::string keys, input;
        for (uint32_t t = 0; t < count; ++t) {
            const Options options = optionsAt(t);
            keys += std::to_string(t) + (options.direction ? " v " : " h ") + std::to_string(options.size) + "\n";
            input += frame;
        }
        const std::string path = folder + "\\keys-" + std::to_string(count) + ".txt";
        WriteText(path, keys);
        const ProgramRun run = RunKmxhost("render --raw 12x10 --quiet --keys " + path, input);
        EXPECT_EQ(run.exitCode, 0u) << count << " keys: " << run.err;
        EXPECT_EQ(run.err, "") << count << " keys";
        ASSERT_EQ(run.out.size(), input.size()) << count << " keys";
        size_t wrong = 0, first = 0;
        for (uint32_t t = count; t-- > 0;) {
            const Options options = optionsAt(t);
            if (run.out.compare(t * frame.size(), frame.size(), expected[options.direction][options.size]) != 0)
                ++wrong, first = t;
        }
        EXPECT_EQ(wrong, 0u) << count << " keys: frames unlike their key's options, the first at time " << first;
    }
}

// Forced on where standard error is no terminal: the last line counts every frame.
TEST(RawStream, ProgressShowsFramesAndTheirTotal) {
    const std::vector<TestFrame> frames = RandomFrames(16, 8, 3, 2);
    const ProgramRun run = RunKmxhost("render --raw 16x8 --frames 3 --progress --key 0:h:4", RawBytes(frames));
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const std::string last = run.err.substr(run.err.rfind('\r') + 1);
    EXPECT_EQ(last.rfind("[########################] 3/3 frames  ", 0), 0u) << run.err;
    EXPECT_EQ(run.out.size(), RawBytes(frames).size());
}

// sample's bar as render's: the module's clip of ten frames, each counted; off with --quiet.
TEST(SampleClip, ProgressCountsTheClipsFrames) {
    const std::string out = Folder();
    const ProgramRun shown = RunKmxhost("sample --progress --out " + out);
    ASSERT_EQ(shown.exitCode, 0u) << shown.err;
    const std::string last = shown.err.substr(shown.err.rfind('\r') + 1);
    EXPECT_EQ(last.rfind("[########################] 10/10 frames  ", 0), 0u) << shown.err;
    EXPECT_EQ(Lines(shown.err), 1u) << shown.err;
    const ProgramRun quiet = RunKmxhost("sample --quiet --out " + out);
    EXPECT_EQ(quiet.exitCode, 0u) << quiet.err;
    EXPECT_EQ(quiet.err, "");
}

// A sample killed while writing leaves its file under the partial name; the next one takes
// those away, and only those.
TEST(SampleClip, TheCutFilesOfAKilledSampleGo) {
    const std::string out = Folder();
    const std::vector<std::string> cut = {"frame-03.png.partial", "frame-10.png.partial", "contact-sheet.png.partial"};
    const std::vector<std::string> others = {"frame-x.png.partial", "notes.png.partial", "frame-03.partial"};
    for (const std::string& name : cut) WriteText(out + "\\" + name, "\x89PNG cut short");
    for (const std::string& name : others) WriteText(out + "\\" + name, "not a file of ours");
    const ProgramRun run = RunKmxhost("sample --quiet --out " + out);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    for (const std::string& name : cut) EXPECT_FALSE(Exists(out + "\\" + name)) << name;
    for (const std::string& name : others) EXPECT_TRUE(Exists(out + "\\" + name)) << name;
    EXPECT_TRUE(Exists(out + "\\contact-sheet.png"));
}

// --- Pictures -------------------------------------------------------------------------------

// The last line of the progress bar, forced on where standard error is no terminal.
std::string LastProgressLine(const std::string& err) {
    const size_t end = err.find('\n');
    const std::string line = err.substr(0, end);
    return line.substr(line.rfind('\r') + 1);
}

// One picture over three frames (with --frames, and up to the last key without it), and three
// numbered pictures, with keys from a key file; the progress bar counts the frames of each.
TEST(Pictures, FramesMatchTheReference) {
    const std::string folder = Folder();
    const std::vector<TestFrame> sources = RandomFrames(37, 29, 3, 11);
    for (int n = 0; n < 3; ++n) {
        WritePng(folder + "\\in-" + std::to_string(n + 1) + ".png", sources[n]);
        WritePng(folder + "\\late-" + std::to_string(n + 4) + ".png", sources[n]);
    }
    WriteText(folder + "\\keys.txt", "# two keys\n0 h 4\n2 v 9   # the last\n");
    // Halfway from 4 to 9 rounds to 7, with the earlier key's direction.
    const Options options[] = {{0, 4}, {0, 7}, {1, 9}};

    struct Mode {
        std::string name, arguments;
        bool sequence;
    };
    const Mode modes[] = {{"single", folder + "\\in-1.png --frames 3", false},
                          {"to-the-last-key", folder + "\\in-1.png", false},
                          {"sequence", folder + "\\in-%d.png", true},
                          {"sequence-from-4", folder + "\\late-%d.png", true}};
    for (const Mode& mode : modes) {
        const std::string out = folder + "\\" + mode.name;
        const ProgramRun run =
            RunKmxhost("render " + mode.arguments + " --progress --keys " + folder + "\\keys.txt --out " + out);
        EXPECT_EQ(run.exitCode, 0u) << mode.name << ": " << run.err;
        EXPECT_EQ(LastProgressLine(run.err).rfind("[########################] 3/3 frames  ", 0), 0u)
            << mode.name << ": " << run.err;
        for (int n = 0; n < 3; ++n) {
            TestFrame written(1, 1);
            const std::string path = out + "\\frame-000" + std::to_string(n) + ".png";
            ASSERT_TRUE(ReadPng(path, &written)) << path;
            EXPECT_TRUE(SamePicture(written, Expected(sources[mode.sequence ? n : 0], options[n]))) << path;
        }
        EXPECT_FALSE(Exists(out + "\\frame-0003.png")) << mode.name;
    }
}

// A clip of one frame is still a clip of two keys to the module: frame 0 shows the key at
// time 0, not the later key that the key lookup finds.
TEST(Pictures, OneFrameShowsTheFirstKey) {
    const std::string folder = Folder();
    const std::vector<TestFrame> sources = RandomFrames(23, 31, 1, 5);
    WritePng(folder + "\\in.png", sources[0]);
    const ProgramRun run = RunKmxhost("render " + folder + "\\in.png --frames 1 --key 0:h:4 --key 5:v:9 --out " + folder);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(TextOf(run.out), "1 frame in " + folder + "/frame-0000.png\n");
    TestFrame written(1, 1);
    ASSERT_TRUE(ReadPng(folder + "\\frame-0000.png", &written));
    EXPECT_TRUE(SamePicture(written, Expected(sources[0], {0, 4})));
}

// Only %d and %0Nd make numbered names: a percent sign elsewhere is part of a picture's name,
// and %% is one in numbered names.
TEST(Pictures, APercentSignInANameIsThePicturesOwn) {
    const std::string folder = Folder();
    const std::vector<TestFrame> sources = RandomFrames(19, 11, 2, 3);
    WritePng(folder + "\\50%.png", sources[0]);
    WritePng(folder + "\\100%-0.png", sources[0]);
    WritePng(folder + "\\100%-1.png", sources[1]);
    struct Case {
        std::string input, out;
        int frames;
    };
    for (const Case& c : {Case{"50%.png --frames 2", "single", 2}, Case{"100%%-%d.png", "numbered", 2}}) {
        const std::string out = folder + "\\" + c.out;
        const ProgramRun run = RunKmxhost("render " + folder + "\\" + c.input + " --key 0:h:4 --out " + out);
        EXPECT_EQ(run.exitCode, 0u) << c.input << ": " << run.err;
        for (int n = 0; n < c.frames; ++n) {
            TestFrame written(1, 1);
            ASSERT_TRUE(ReadPng(out + "\\frame-000" + std::to_string(n) + ".png", &written)) << c.input;
            const bool numbered = c.input.find("%d") != std::string::npos;
            EXPECT_TRUE(SamePicture(written, Expected(sources[numbered ? n : 0], {0, 4}))) << c.input << " " << n;
        }
    }
}

// An earlier render's frames stop a render before anything is written; --overwrite and -y
// replace them, and remove those past the new end first, with the cut frames a killed run left
// under their partial names: only those, nothing else.
TEST(Pictures, AnEarlierRenderIsReplacedOnlyWhenAsked) {
    const std::string folder = Folder();
    const std::string out = folder + "\\out";
    const std::vector<TestFrame> sources = RandomFrames(13, 9, 1, 8);
    WritePng(folder + "\\in.png", sources[0]);
    const std::string render = "render " + folder + "\\in.png --key 0:h:4 --out " + out + " --frames ";
    ASSERT_EQ(RunKmxhost(render + "4").exitCode, 0u);
    const std::vector<std::string> others = {"notes.txt", "frame-12.png", "frame-00001.png", "frame-0001.png.bak",
                                             "frame-12.png.partial", "notes.partial", "frame-0001.partial"};
    for (const std::string& name : others) WriteText(out + "\\" + name, "not a frame of ours");
    const std::vector<std::string> cut = {"frame-0001.png.partial", "frame-0007.png.partial"};
    for (const std::string& name : cut) WriteText(out + "\\" + name, "\x89PNG cut short");

    const ProgramRun refused = RunKmxhost(render + "2 --key 1:v:9");
    EXPECT_EQ(refused.exitCode, 1u);
    EXPECT_EQ(refused.err, "kmxhost: " + out + " holds 4 frame-NNNN.png of an earlier render: "
                           "give --overwrite (-y) to replace them\n");
    EXPECT_EQ(refused.out, "");
    TestFrame written(1, 1);
    ASSERT_TRUE(ReadPng(out + "\\frame-0001.png", &written));
    EXPECT_TRUE(SamePicture(written, Expected(sources[0], {0, 4}))) << "the refused render wrote frame 1";
    for (const std::string& name : cut) EXPECT_TRUE(Exists(out + "\\" + name)) << "the refused render removed " << name;

    for (const char* flag : {"--overwrite", "-y"}) {
        for (const std::string& name : cut) WriteText(out + "\\" + name, "\x89PNG cut short");
        const ProgramRun run = RunKmxhost(render + "2 --key 1:v:9 " + flag);
        EXPECT_EQ(run.exitCode, 0u) << flag << ": " << run.err;
        ASSERT_TRUE(ReadPng(out + "\\frame-0001.png", &written)) << flag;
        EXPECT_TRUE(SamePicture(written, Expected(sources[0], {1, 9}))) << flag;
        EXPECT_TRUE(Exists(out + "\\frame-0000.png")) << flag;
        EXPECT_FALSE(Exists(out + "\\frame-0002.png")) << flag;
        EXPECT_FALSE(Exists(out + "\\frame-0003.png")) << flag;
        for (const std::string& name : others) EXPECT_TRUE(Exists(out + "\\" + name)) << flag << ": " << name;
        for (const std::string& name : cut) EXPECT_FALSE(Exists(out + "\\" + name)) << flag << ": " << name;
    }
}

// --- Bad input ------------------------------------------------------------------------------

// A JPEG whose first huffman table declares 272 codes, more than any table holds.
const std::string kHuffman = std::string(PICTURE_FIXTURES) + "\\huffman-counts-over-256.jpg";

// Each: one line on stderr that says what is wrong, a non-zero exit, and nothing written.
TEST(BadInput, OneLineAndNothingWritten) {
    const std::string folder = Folder();
    WriteText(folder + "\\text.png", "this is no picture");
    WriteText(folder + "\\keys-bad.txt", "0 h 10\n4 sideways 20\n");
    WriteText(folder + "\\keys-falling.txt", "5 h 10\n3 v 20\n");
    WriteText(folder + "\\keys-last-time.txt", "0 h 10\n4294967295 v 20\n");
    CreateDirectoryA((folder + "\\a-folder.png").c_str(), nullptr);
    WritePng(folder + "\\seq-0.png", TestFrame(8, 8));
    WritePng(folder + "\\seq-1.png", TestFrame(9, 8));
    WritePng(folder + "\\late-5.png", TestFrame(8, 8));
    const std::string out = folder + "\\out";
    const std::string frame = std::string(16 * 3 * 8, 'x');
    struct Case {
        std::string arguments, input, error;
    };
    const Case cases[] = {
        {"render " + folder + "\\missing.png --out " + out, "", "kmxhost: cannot read " + folder + "\\missing.png: "},
        {"render " + folder + "\\text.png --out " + out, "", "kmxhost: cannot read " + folder + "\\text.png: not a PNG, JPEG or BMP picture"},
        {"render " + folder + "\\seq-%d.png --out " + out, "", "kmxhost: pictures of differing sizes: "},
        {"render " + folder + "\\seq-%d-%d.png --out " + out, "", "kmxhost render: the numbered name "},
        {"render " + folder + "\\late-%d.png --out " + out, "",
         "kmxhost: no picture " + folder + "\\late-0.png (nor up to " + folder + "\\late-4.png)\n"},
        {"render " + folder + "\\a-folder.png --out " + out, "", "kmxhost: cannot read " + folder + "\\a-folder.png: it is a folder\n"},
        {"render " + folder + "\\seq-0.png --key 0:h:4 --out " + folder + "\\text.png", "",
         "kmxhost: cannot make the folder " + folder + "\\text.png: it is a file, not a folder\n"},
        {"render " + folder + "\\seq-0.png --key 0:h:4 --out " + folder + "\\text.png\\out", "",
         "kmxhost: cannot make the folder " + folder + "\\text.png\\out: " + folder + "\\text.png is a file, not a folder\n"},
        {"sample --out " + folder + "\\text.png", "",
         "kmxhost: cannot make the folder " + folder + "\\text.png: it is a file, not a folder\n"},
        {"render " + folder + "\\seq-0.png --key 0:h:4 --key 4294967295:v:9 --out " + out, "",
         "kmxhost: key time 4294967295 is past the last a clip can reach"},
        {"render --raw 16x8 --key 4294967295:v:9", frame, "kmxhost: key time 4294967295 is past"},
        {"configure --keys " + folder + "\\keys-last-time.txt", "",
         "kmxhost: " + folder + "\\keys-last-time.txt: key time 4294967295 is past"},
        {"render --raw 16x8 -y", frame, "kmxhost render: --overwrite does not go with --raw"},
        {"render --raw 16x8 --key 0:h:10 --key 4:z:20", frame, "kmxhost: key \"4:z:20\" is not TIME:h|v:SIZE"},
        {"render --raw 16x8 --key 5:h:10 --key 5:v:20", frame, "kmxhost: key times must rise: 5 comes after 5"},
        {"render --raw 16x8 --keys " + folder + "\\keys-bad.txt", frame, "kmxhost: " + folder + "\\keys-bad.txt: line 2: "},
        {"render --raw 16x8 --keys " + folder + "\\keys-falling.txt", frame, "kmxhost: " + folder + "\\keys-falling.txt: key times must rise"},
        {"render --raw 16x8 --keys " + folder + "\\no-keys.txt", frame,
         "kmxhost: cannot read " + folder + "\\no-keys.txt: No such file or directory\n"},
        {"render --raw 0x8", frame, "kmxhost render: frame size 0x8: width and height must be positive"},
        {"render --raw 16x-8", frame, "kmxhost render: frame size 16x-8: width and height must be positive"},
        {"render --raw 100000x100000", frame, "kmxhost: a 100000x100000 frame is too large for one frame in memory"},
        {"render --raw 16x8 --frames 3", "", "kmxhost: standard input ended after 0 of 3 frames"},
        {"render --raw 16x8 --module " + folder + "\\text.png", frame, "kmxhost: cannot load " + folder + "\\text.png"},
        {"render " + folder + "\\seq-0.png --outt " + out, "", "kmxhost render: unknown option --outt"},
        {"render " + folder + "\\seq-0.png --out", "", "kmxhost render: option --out needs a value"},
        {"render " + folder + "\\seq-0.png " + folder + "\\seq-1.png --out " + out, "", "kmxhost render: unexpected argument "},
        {"render --raw 16x8 --out " + out, frame, "kmxhost render: --out does not go with --raw"},
        {"render " + folder + "\\seq-0.png", "", "kmxhost render: --out DIR is needed"},
        {"render --raw 16x8 --frames 0", frame, "kmxhost render: --frames 0 is not a number of frames"},
        {"render --raw 16x8 --quiet --progress", frame, "kmxhost render: --quiet and --progress do not go together"},
        {"sample --outt " + out, "", "kmxhost sample: unknown option --outt"},
        {"sample --quiet --progress --out " + out, "", "kmxhost sample: --quiet and --progress do not go together"},
        {"sample " + folder + "\\text.png --out " + out, "", "kmxhost: cannot read " + folder + "\\text.png"},
        {"info --module", "", "kmxhost info: option --module needs a value"},
        {"validate a.kmx b.kmx", "", "kmxhost validate: unexpected argument b.kmx"},
        {"configure --vertical", "", "kmxhost configure: unknown option --vertical"},
        {"configure --keys " + folder + "\\keys-bad.txt", "", "kmxhost: " + folder + "\\keys-bad.txt: line 2: "},
        {"rendr", "", "kmxhost: unknown command rendr; see kmxhost --help\n"},
        {"rendr --raw 16x8", frame, "kmxhost: unknown command rendr; see kmxhost --help\n"},
        {"help rendr", "", "kmxhost help: unknown command rendr; see kmxhost --help\n"},
        {"help render --frames", "", "kmxhost help: unexpected argument --frames; see kmxhost --help\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunKmxhost(c.arguments, c.input);
        EXPECT_NE(run.exitCode, 0u) << c.arguments;
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << c.arguments << "\n  said: " << run.err;
        EXPECT_EQ(Lines(run.err), 1u) << c.arguments << "\n  said: " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
        EXPECT_FALSE(Exists(out)) << c.arguments;
    }
}

// Help goes to standard output with exit code 0, however it is asked for.
TEST(Help, EveryFormOnStandardOutput) {
    struct Case {
        const char* arguments;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"--help", {"usage: kmxhost COMMAND [ARGUMENTS]\n", "kmxhost render ", "kmxhost configure ", "KEYS: --key TIME:h|v:SIZE"}},
        {"-h", {"usage: kmxhost COMMAND [ARGUMENTS]\n"}},
        {"help", {"usage: kmxhost COMMAND [ARGUMENTS]\n"}},
        {"help render", {"usage: kmxhost render ", "--overwrite, -y", "--frames N", "KEYS: --key", "example"}},
        {"render --help", {"usage: kmxhost render ", "--overwrite, -y"}},
        {"render --raw 16x8 -h", {"usage: kmxhost render "}},
        {"configure --help", {"usage: kmxhost configure ", "--keys FILE", "example"}},
        {"help sample", {"usage: kmxhost sample ", "--vertical", "example"}},
        {"info -h", {"usage: kmxhost info ", "--module PATH"}},
        {"validate --help", {"usage: kmxhost validate ", "--mirror"}},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunKmxhost(c.arguments);
        const std::string out = TextOf(run.out);
        EXPECT_EQ(run.exitCode, 0u) << c.arguments;
        EXPECT_EQ(run.err, "") << c.arguments;
        EXPECT_EQ(out.rfind(c.shown[0], 0), 0u) << c.arguments << "\n  said: " << out;
        for (const std::string& part : c.shown) EXPECT_NE(out.find(part), std::string::npos) << c.arguments << ": " << part;
    }
}

// The project's version, and the words the module's descriptor gives a host to check it by.
TEST(Help, VersionOfTheProgramAndTheModule) {
    const ProgramRun run = RunKmxhost("--version");
    const std::string out = TextOf(run.out);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(out.rfind("kmxhost " PROJECT_VERSION "\n", 0), 0u) << out;
    EXPECT_NE(out.find("mirror.kmx: descriptor flags 0x00040000, host code 13, signature \"Tarvo tqMR\"\n"),
              std::string::npos)
        << out;
}

// The reader stb's decoder wrote past its tables on: every command that reads a picture ends
// with the one line and exit code 1.
TEST(BadInput, AHostileJpegIsOneLineAndExitOne) {
    const std::string folder = Folder();
    const std::string numbered = folder + "\\0.jpg";
    ASSERT_TRUE(CopyFileA(kHuffman.c_str(), numbered.c_str(), FALSE)) << kHuffman;
    const std::string out = folder + "\\out";
    const std::pair<std::string, std::string> runs[] = {
        {"render " + kHuffman + " --frames 2 --out " + out, kHuffman},
        {"sample " + kHuffman + " --out " + out, kHuffman},
        {"render " + folder + "\\%d.jpg --out " + out, numbered},
    };
    for (const auto& [command, path] : runs) {
        const ProgramRun run = RunKmxhost(command);
        EXPECT_EQ(run.exitCode, 1u) << command;
        EXPECT_EQ(run.err, "kmxhost: cannot read " + path + ": a damaged JPEG picture\n") << command;
        EXPECT_EQ(run.out, "") << command;
        EXPECT_FALSE(Exists(out)) << command;
    }
}

// A wrong command line is exit code 2 (a run that failed is 1), so that a script tells them
// apart; only no command at all shows the whole usage.
TEST(BadInput, AWrongCommandLineIsExitCodeTwo) {
    const std::pair<const char*, const char*> cases[] = {
        {"rendr", "kmxhost: unknown command rendr"},
        {"help rendr", "kmxhost help: unknown command rendr"},
        {"render --outt x", "kmxhost render: unknown option --outt"},
        {"sample --out", "kmxhost sample: option --out needs a value"},
        {"validate a.kmx b.kmx", "kmxhost validate: unexpected argument b.kmx"},
        {"--version now", "kmxhost --version: unexpected argument now"},
        {"", "usage: kmxhost COMMAND [ARGUMENTS]\n"},
    };
    for (const auto& [arguments, error] : cases) {
        const ProgramRun run = RunKmxhost(arguments);
        EXPECT_EQ(run.exitCode, 2u) << arguments;
        EXPECT_EQ(run.err.rfind(error, 0), 0u) << arguments << "\n  said: " << run.err;
        EXPECT_EQ(run.out, "") << arguments;
    }
}

}  // namespace
