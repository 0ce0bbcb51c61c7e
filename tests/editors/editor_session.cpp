#include "editor_session.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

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

std::string XvfbState() { return std::string(EDITOR_TEST_DIR) + "/xvfb-" + std::to_string(getpid()) + ".display"; }

void EditorEnvironment::SetUp() {
    const std::string state = XvfbState();
    fs::create_directories(EDITOR_TEST_DIR);
    // A display of the test's own even inside a desktop session, whose DISPLAY is ignored.
    ASSERT_EQ(std::system(("env -u DISPLAY " + std::string(XVFB_SCRIPT) + " start " + state).c_str()), 0)
        << "Xvfb did not start";
    const std::string number = ReadText(state);
    setenv("DISPLAY", (":" + number.substr(0, number.find('\n'))).c_str(), 1);
    // Sockets live here: a Unix socket path holds at most 107 bytes, too few for the build tree.
    char folder[] = "/tmp/editors-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    runtime_ = folder;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("TMPDIR", runtime_.c_str(), 1);
}

void EditorEnvironment::TearDown() {
    std::system((std::string(XVFB_SCRIPT) + " stop " + XvfbState()).c_str());
    if (!runtime_.empty()) fs::remove_all(runtime_);
}

void EditorTest::SetUp() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(EDITOR_TEST_DIR) / (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    // Flowblade makes its folders with mkdir, not mkdir -p: their parents must exist.
    for (const char* folder : {"home/.config", "home/.local/share", "home/.cache"}) fs::create_directories(dir_ / folder);
}

std::string EditorTest::Run(const std::string& command, const std::string& log) {
    const std::string line = "cd " + Quote(dir_.string()) + " && HOME=" + Quote((dir_ / "home").string()) +
                             " env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME dbus-run-session -- sh -c " +
                             Quote(command) + " >" + Quote(Path(log).string()) + " 2>&1 </dev/null";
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

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new EditorEnvironment);
    return RUN_ALL_TESTS();
}
