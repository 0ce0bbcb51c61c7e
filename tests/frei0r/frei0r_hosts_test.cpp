// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// bandmirror.so inside the real hosts: Debian's ffmpeg, gst-launch-1.0 and melt load it from
// the build tree and render frames, which must be byte-equal to the loop-form reference on
// the same input frames. A host or its frei0r support that is missing fails the test.
// BANDMIRROR_FREI0R_DIR names another folder to load the filter from (the package's tests
// point it into the unpacked .deb), and BANDMIRROR_HOST_TEST_DIR the scratch folder then.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frei0r/raw_frames.h"

namespace {

namespace fs = std::filesystem;

// What a frame must show: the direction and the band size of the reference.
struct Shown {
    int32_t direction, size;
};

// Runs a shell command with its output in a log; "" on success, else the command and the log.
// The environment's value of `name`, or `fallback` when it is unset or empty.
std::string FromEnvironment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

const std::string& FilterDir() {
    static const std::string dir = FromEnvironment("BANDMIRROR_FREI0R_DIR", BANDMIRROR_DIR);
    return dir;
}

const std::string& ScratchDir() {
    static const std::string dir = FromEnvironment("BANDMIRROR_HOST_TEST_DIR", HOST_TEST_DIR);
    return dir;
}

// The last 3000 bytes of a log, for a failure's message.
std::string LogTail(const fs::path& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::string tail = text.str();
    return tail.size() > 3000 ? "..." + tail.substr(tail.size() - 3000) : tail;
}

std::string RunCommand(const std::string& command, const fs::path& log) {
    const int status = std::system(("(" + command + ") >" + log.string() + " 2>&1").c_str());
    if (status == 0) return "";
    return "`" + command + "` exited with " + std::to_string(status) + ":\n" + LogTail(log);
}

class Hosts : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The hosts find this filter only, never one installed in the home folder.
        setenv("FREI0R_PATH", FilterDir().c_str(), 1);
        setenv("MLT_FREI0R_PLUGIN_PATH", FilterDir().c_str(), 1);
        fs::create_directories(ScratchDir());
        setenv("GST_REGISTRY", (fs::path(ScratchDir()) / "gst-registry.bin").c_str(), 1);
    }

    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::path(ScratchDir()) / info->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }

    // Fails the test, with what to install, when a program or its frei0r support is missing.
    void Require(const std::string& program, const std::string& probe, const std::string& what) {
        ASSERT_EQ(std::system(("command -v " + program + " >/dev/null 2>&1").c_str()), 0)
            << program << " is not installed (scripts/setup.sh installs it)";
        const std::string failure = RunCommand(probe, dir_ / "probe.log");
        ASSERT_EQ(failure, "") << what;
    }

    fs::path Path(const std::string& name) const { return dir_ / name; }

    std::string RunHere(const std::string& command) { return RunCommand("cd " + dir_.string() + " && " + command, Path("host.log")); }

    // Every frame of `out` against the reference of the same frame of `in`, frame f with the
    // options shown[f].
    void ExpectClip(const std::string& what, const std::vector<uint8_t>& in, const std::vector<uint8_t>& out,
                    int32_t width, int32_t rows, const std::vector<Shown>& shown) {
        const size_t frameBytes = static_cast<size_t>(width) * rows * 4;
        // A host that exits 0 having written too few frames: its log says what it did.
        ASSERT_GE(out.size(), shown.size() * frameBytes) << what << ": the host wrote " << out.size() / frameBytes
                                                         << " frames, not " << shown.size() << "; its log:\n"
                                                         << LogTail(Path("host.log"));
        TestFrame src(width, rows, 4, true);
        for (size_t f = 0; f < shown.size(); ++f) {
            ASSERT_TRUE(FrameOfClip(in, width, rows, f, &src)) << what << ": input frame " << f << " missing";
            const Shown& s = shown[f];
            EXPECT_EQ(FirstDifference(out.data() + f * frameBytes, ReferenceBytes(src, s.direction, s.size), width), "")
                << what << ", frame " << f << " (direction " << s.direction << ", band size " << s.size << ")";
        }
    }

    // A clip of random pixels, alpha included: every byte of a pixel must travel.
    std::vector<uint8_t> RandomClip(int32_t width, int32_t rows, size_t frames) {
        std::vector<uint8_t> clip;
        for (size_t f = 0; f < frames; ++f) {
            const TestFrame frame = RandomTopDownFrame(width, rows, 7 + static_cast<uint32_t>(f));
            clip.insert(clip.end(), frame.Bits(), frame.Bits() + static_cast<size_t>(width) * rows * 4);
        }
        return clip;
    }

    fs::path dir_;
};

struct Direction {
    int32_t direction;
    const char* ffmpeg;  // ffmpeg takes a bool as y or n
};

// ffmpeg's lavfi sources, at widths that are multiples of 16 (see docs/hosts.md on other
// widths): one run per source, split into the input itself and the ten cases.
TEST_F(Hosts, FfmpegRendersTheReference) {
    ASSERT_NO_FATAL_FAILURE(Require("ffmpeg", "ffmpeg -hide_banner -filters | grep -q ' frei0r '",
            "ffmpeg has no frei0r filter (Debian's ffmpeg is built with it)"));
    const int32_t kSizes[] = {2, 7, 10, 70, 100};
    const Direction kDirections[] = {{0, "n"}, {1, "y"}};
    struct Source {
        const char* lavfi;
        int32_t width, rows;
    };
    for (const Source& source : {Source{"testsrc2", 320, 240}, Source{"testsrc", 176, 144}}) {
        SCOPED_TRACE(source.lavfi);
        constexpr int kFrames = 3;
        std::ostringstream graph, outputs;
        graph << source.lavfi << "=size=" << source.width << "x" << source.rows
              << ":rate=25,trim=end_frame=" << kFrames << ",format=rgba,split=11[in]";
        for (int c = 0; c < 10; ++c) graph << "[c" << c << "]";
        outputs << " -map '[in]' -f rawvideo -pix_fmt rgba in.rgba";
        for (int c = 0; c < 10; ++c) {
            const Direction& d = kDirections[c / 5];
            graph << ";[c" << c << "]frei0r=bandmirror:" << d.ffmpeg << "|" << kSizes[c % 5] / 100.0 << "[o" << c << "]";
            outputs << " -map '[o" << c << "]' -f rawvideo -pix_fmt rgba out" << c << ".rgba";
        }
        ASSERT_EQ(RunHere("ffmpeg -hide_banner -nostdin -y -filter_complex '" + graph.str() + "'" + outputs.str()), "");
        const std::vector<uint8_t> in = ReadFile(Path("in.rgba"));
        for (int c = 0; c < 10; ++c)
            ExpectClip(std::string("ffmpeg ") + kDirections[c / 5].ffmpeg + "|" + std::to_string(kSizes[c % 5]), in,
                       ReadFile(Path("out" + std::to_string(c) + ".rgba")), source.width, source.rows,
                       std::vector<Shown>(kFrames, {kDirections[c / 5].direction, kSizes[c % 5]}));
    }
}

// ffmpeg's frei0r filter takes its parameters as a command (filter_params), so sendcmd
// changes them in the middle of a clip: at 0.08 s, frame 2 of 25 a second.
TEST_F(Hosts, FfmpegSendcmdChangesTheParameters) {
    ASSERT_NO_FATAL_FAILURE(Require("ffmpeg", "ffmpeg -hide_banner -filters | grep -q ' frei0r '",
            "ffmpeg has no frei0r filter (Debian's ffmpeg is built with it)"));
    ASSERT_EQ(RunHere("ffmpeg -hide_banner -nostdin -y -filter_complex \"testsrc2=size=320x240:rate=25,"
                      "trim=end_frame=4,format=rgba,split[in][a];[a]sendcmd=c='0.08 frei0r filter_params y|0.3',"
                      "frei0r=bandmirror:n|0.1[out]\" -map '[in]' -f rawvideo -pix_fmt rgba in.rgba"
                      " -map '[out]' -f rawvideo -pix_fmt rgba out.rgba"),
              "");
    ExpectClip("ffmpeg sendcmd", ReadFile(Path("in.rgba")), ReadFile(Path("out.rgba")), 320, 240,
               {{0, 10}, {0, 10}, {1, 30}, {1, 30}});
}

// The form docs/hosts.md gives for every width, run as written there (a lossless NUT file in place of
// in.mp4, raw frames in place of H.264): ffmpeg 5.1 pads the rows it hands frei0r filters at
// each of these widths but 1920, and the form must not let that show. The rows are an odd
// number, so that the column form's turned frame needs padding too. Nothing may be converted
// on the way, the point of the form's bgra.
TEST_F(Hosts, DocumentedFfmpegFormIsRightAtCommonWidths) {
    ASSERT_NO_FATAL_FAILURE(Require("ffmpeg", "ffmpeg -hide_banner -filters | grep -q ' frei0r '",
            "ffmpeg has no frei0r filter (Debian's ffmpeg is built with it)"));
    std::ifstream readme(FFMPEG_FORMS_DOC);
    ASSERT_TRUE(readme) << FFMPEG_FORMS_DOC;
    std::vector<std::string> block;
    for (std::string line; std::getline(readme, line);)
        if (line.find("<!-- every width") == 0) {
            ASSERT_TRUE(std::getline(readme, line) && line == "```sh") << "no sh block after the marker";
            while (std::getline(readme, line) && line != "```") block.push_back(line);
            break;
        }
    ASSERT_FALSE(block.empty()) << FFMPEG_FORMS_DOC " has no block marked \"<!-- every width\"";

    // Each ffmpeg line writes rows.mp4 or columns.mp4, so its name says what it must show.
    const std::regex kOutput(R"(^ffmpeg (.*) -pix_fmt yuv420p (rows|columns)\.mp4$)");
    std::ostringstream script;
    script << "set -e\n";
    std::vector<std::string> outputs;
    for (std::string line : block) {
        for (size_t at; (at = line.find("in.mp4")) != std::string::npos;) line.replace(at, 6, "in.nut");
        std::smatch m;
        if (std::regex_match(line, m, kOutput)) {
            outputs.push_back(m[2]);
            line = "ffmpeg -hide_banner -nostdin -y -loglevel verbose " + m[1].str() +
                   " -f rawvideo -pix_fmt bgra " + m[2].str() + ".bgra 2>>ffmpeg.log";
        } else {
            ASSERT_EQ(line.find("ffmpeg "), std::string::npos) << "an ffmpeg line of another form: " << line;
        }
        script << line << "\n";
    }
    ASSERT_EQ(outputs, (std::vector<std::string>{"rows", "columns"}));
    std::ofstream(Path("form.sh")) << script.str();

    constexpr int32_t kRows = 37;
    constexpr size_t kFrames = 2;
    for (int32_t width : {600, 854, 1366, 1920}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const std::vector<uint8_t> in = RandomClip(width, kRows, kFrames);
        WriteFile(Path("in.bgra").string(), in);
        fs::remove(Path("ffmpeg.log"));
        ASSERT_EQ(RunHere("ffmpeg -hide_banner -nostdin -y -f rawvideo -pix_fmt bgra -s " + std::to_string(width) +
                          "x" + std::to_string(kRows) + " -r 25 -i in.bgra -c:v rawvideo in.nut && sh ./form.sh"),
                  "");
        ExpectClip("rows", in, ReadFile(Path("rows.bgra")), width, kRows, std::vector<Shown>(kFrames, {0, 10}));
        ExpectClip("columns", in, ReadFile(Path("columns.bgra")), width, kRows, std::vector<Shown>(kFrames, {1, 10}));
        std::ifstream log(Path("ffmpeg.log"));
        for (std::string line; std::getline(log, line);)
            EXPECT_EQ(line.find("auto-inserting"), std::string::npos) << "a conversion: " << line;
    }
}

// GStreamer hands over unpadded frames of any width: an odd size, random pixels.
TEST_F(Hosts, GstLaunchRendersTheReference) {
    ASSERT_NO_FATAL_FAILURE(Require("gst-launch-1.0", "gst-inspect-1.0 frei0r-filter-band-mirror",
                                    "GStreamer has no element frei0r-filter-band-mirror: its frei0r plugin "
                                    "(gstreamer1.0-plugins-bad) is missing or did not load the filter"));
    constexpr int32_t kWidth = 321, kRows = 241;
    constexpr size_t kFrames = 3;
    const std::vector<uint8_t> in = RandomClip(kWidth, kRows, kFrames);
    WriteFile(Path("in.rgba").string(), in);
    struct Case {
        const char* vertical;
        double bandSize;
        int32_t direction, size;
    };
    for (const Case& c : {Case{"false", 0.07, 0, 7}, Case{"true", 0.7, 1, 70}}) {
        std::ostringstream pipeline;
        pipeline << "gst-launch-1.0 -q filesrc location=in.rgba blocksize=" << kWidth * kRows * 4
                 << " ! rawvideoparse width=" << kWidth << " height=" << kRows << " format=rgba framerate=25/1"
                 << " ! frei0r-filter-band-mirror vertical=" << c.vertical << " band-size=" << c.bandSize
                 << " ! filesink location=out.rgba";
        ASSERT_EQ(RunHere(pipeline.str()), "");
        ExpectClip(std::string("gst-launch vertical=") + c.vertical, in, ReadFile(Path("out.rgba")), kWidth, kRows,
                   std::vector<Shown>(kFrames, {c.direction, c.size}));
    }
}

class MeltHost : public Hosts {
  protected:
    void SetUp() override {
        Hosts::SetUp();
        ASSERT_NO_FATAL_FAILURE(Require("melt", "melt -query filters | grep -q 'frei0r.bandmirror'",
                                        "melt lists no filter frei0r.bandmirror: its frei0r module is missing "
                                        "or did not load the filter"));
        // melt reads the clip through libavformat: ffmpeg wraps the raw frames in NUT first.
        ASSERT_NO_FATAL_FAILURE(Require("ffmpeg", "true", ""));
    }

    // A profile of exactly the clip's size, so that nothing scales the frames.
    void WriteProfile(int32_t width, int32_t rows) {
        std::ofstream(Path("profile")) << "description=test\nframe_rate_num=25\nframe_rate_den=1\nwidth=" << width
                                       << "\nheight=" << rows << "\nprogressive=1\nsample_aspect_num=1\n"
                                       << "sample_aspect_den=1\ndisplay_aspect_num=" << width
                                       << "\ndisplay_aspect_den=" << rows << "\ncolorspace=709\n";
    }

    // Renders `frames` frames of the clip through the filter with these properties.
    std::string Render(const std::vector<uint8_t>& in, int32_t width, int32_t rows, size_t frames,
                       const std::string& properties) {
        WriteFile(Path("in.rgba").string(), in);
        WriteProfile(width, rows);
        std::ostringstream command;
        command << "ffmpeg -hide_banner -nostdin -y -f rawvideo -pix_fmt rgba -s " << width << "x" << rows
                << " -r 25 -i in.rgba -c:v rawvideo in.nut && melt -silent -verbose -profile ./profile in.nut out="
                << frames - 1 << " -attach-clip frei0r.bandmirror " << properties
                << " -consumer avformat:out.rgba f=rawvideo vcodec=rawvideo pix_fmt=rgba an=1 real_time=0 </dev/null";
        return RunHere(command.str());
    }
};

// Band size animated between two key frames: MLT interpolates 0.1 to 0.7 over frames 0 to 9
// in a straight line, 0.1 + 0.6 f / 9, and each frame shows ⌊100 v + 0.5⌋.
TEST_F(MeltHost, KeyFramesAnimateTheBandSize) {
    constexpr int32_t kWidth = 321, kRows = 241;
    constexpr size_t kFrames = 10;
    const std::vector<uint8_t> in = RandomClip(kWidth, kRows, kFrames + 1);
    ASSERT_EQ(Render(in, kWidth, kRows, kFrames, "0=1 '1=0=0.1;9=0.7'"), "");
    std::vector<Shown> shown;
    for (int32_t size : {10, 17, 23, 30, 37, 43, 50, 57, 63, 70}) shown.push_back({1, size});
    ASSERT_EQ(shown.size(), kFrames);
    ExpectClip("melt", in, ReadFile(Path("out.rgba")), kWidth, kRows, shown);
}

// With `threads` MLT makes the instance for a slice's height and updates the slices at once,
// each its own picture: the frame shows seams, but every slice is exact.
TEST_F(MeltHost, SlicedRunRendersEachSlice) {
    constexpr int32_t kWidth = 320, kRows = 240, kSlices = 2;
    constexpr size_t kFrames = 4;
    const std::vector<uint8_t> in = RandomClip(kWidth, kRows, kFrames + 1);
    ASSERT_EQ(Render(in, kWidth, kRows, kFrames, "threads=2 0=0 1=0.3"), "");
    const std::vector<uint8_t> out = ReadFile(Path("out.rgba"));
    const size_t sliceBytes = static_cast<size_t>(kWidth) * (kRows / kSlices) * 4;
    std::vector<uint8_t> inSlices, outSlices;  // the clip as a clip of slices
    for (size_t f = 0; f < kFrames && out.size() >= (f + 1) * kSlices * sliceBytes; ++f)
        for (int s = 0; s < kSlices; ++s) {
            const size_t at = (f * kSlices + s) * sliceBytes;
            inSlices.insert(inSlices.end(), in.begin() + at, in.begin() + at + sliceBytes);
            outSlices.insert(outSlices.end(), out.begin() + at, out.begin() + at + sliceBytes);
        }
    ExpectClip("melt threads=2", inSlices, outSlices, kWidth, kRows / kSlices,
               std::vector<Shown>(kFrames * kSlices, {0, 30}));
}

}  // namespace
