// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "editor_session.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frei0r/raw_frames.h"
#include "reference/editor_clip.h"

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void EditorTest::SetUp() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(EDITOR_TEST_DIR) / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    // Flowblade makes its folders with mkdir, not mkdir -p: their parents must exist.
    for (const char* folder : {"home/.config", "home/.local/share", "home/.cache"}) fs::create_directories(dir_ / folder);
}

std::string EditorTest::Run(const std::string& command, const std::string& log) {
    // The home is kept: a test's steps (a save, then a render) share it.
    const std::string line = "cd " + Quote(dir_.string()) + " && GUI_KEEP_HOME=1 " + Quote(GUI_SESSION) + " " +
                             Quote((dir_ / "home").string()) + " sh -c " + Quote(command) + " >" +
                             Quote(Path(log).string()) + " 2>&1 </dev/null";
    const int status = std::system(line.c_str());
    if (status == 0) return "";
    std::string tail = Output(log);
    if (tail.size() > 4000) tail = "..." + tail.substr(tail.size() - 4000);
    return "`" + command + "` exited with " + std::to_string(status) + ":\n" + tail;
}

std::string EditorTest::Output(const std::string& log) const { return ReadText(Path(log)); }

void EditorTest::Require(const std::string& program, const std::string& package) {
    ASSERT_EQ(std::system(("command -v " + program + " >/dev/null 2>&1").c_str()), 0)
        << program << " is not installed: apt-get install " << package << " (scripts/setup.sh installs it)";
}

void EditorTest::WriteClip() {
    WriteFile(Path("clip.rgba").string(), editor_clip::Clip(4));
    std::ostringstream command;
    command << "ffmpeg -hide_banner -nostdin -v error -y -f rawvideo -pix_fmt rgba -s " << editor_clip::kWidth << "x"
            << editor_clip::kRows << " -r 25 -i clip.rgba -vf format=bgra -c:v rawvideo clip.avi";
    ASSERT_EQ(Run(command.str(), "clip.log"), "");
}

void EditorTest::ExpectFrames(const std::string& what, const fs::path& rendered, const std::vector<int32_t>& directions,
                              const std::vector<int32_t>& sizes) {
    const std::vector<uint8_t> out = ReadFile(rendered.string());
    const size_t frameBytes = static_cast<size_t>(editor_clip::kWidth) * editor_clip::kRows * 4;
    ASSERT_EQ(out.size(), sizes.size() * frameBytes)
        << what << ": " << out.size() / frameBytes << " frames and " << out.size() % frameBytes
        << " bytes instead of " << sizes.size() << " frames";
    for (size_t f = 0; f < sizes.size(); ++f) {
        const std::vector<uint8_t> expected = editor_clip::Expected(static_cast<int>(f), 4, directions[f], sizes[f]);
        EXPECT_EQ(FirstDifference(out.data() + f * frameBytes, expected, editor_clip::kWidth), "")
            << what << ", frame " << f << " (direction " << directions[f] << ", band size " << sizes[f] << ")";
    }
}
