// A 6000 x 4000 photo through kmxhost render and kmxhost sample: a 32-bit host that kept every
// frame, or that was not large-address-aware, ran out of memory on such pictures.
#include <windows.h>

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <vector>

#include "program_run.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Gradients and stripes: it compresses like a photo, not like noise, so the PNGs stay quick.
const std::string& BigPicture() {
    static const std::string path = [] {
        CreateDirectoryA("render_test_tmp", nullptr);
        const std::string file = "render_test_tmp\\big.bmp";
        std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* pixel = &rgb[3 * (static_cast<size_t>(y) * kWidth + x)];
                pixel[0] = static_cast<uint8_t>(x * 255 / kWidth);
                pixel[1] = static_cast<uint8_t>(y * 255 / kHeight);
                pixel[2] = static_cast<uint8_t>((x / 50 + y / 50) % 2 ? 200 : 40);
            }
        stbi_write_bmp(file.c_str(), kWidth, kHeight, 3, rgb.data());
        return file;
    }();
    return path;
}

void ExpectPicture(const std::string& path, int width, int height) {
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &channels)) << path;
    EXPECT_EQ(w, width) << path;
    EXPECT_EQ(h, height) << path;
}

TEST(BigPicture, RendersFrameByFrame) {
    const std::string out = "render_test_tmp\\big-render";
    const ProgramRun run = RunKmxhost("render " + BigPicture() + " --frames 3 --key 0:h:10 --key 2:v:70 --out " + out);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    for (const char* name : {"frame-0000.png", "frame-0001.png", "frame-0002.png"})
        ExpectPicture(out + "\\" + name, kWidth, kHeight);
}

TEST(BigPicture, SampleWritesItsFramesAndASmallContactSheet) {
    const std::string out = "render_test_tmp\\big-sample";
    const ProgramRun run = RunKmxhost("sample " + BigPicture() + " --out " + out);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    ExpectPicture(out + "\\frame-00.png", kWidth, kHeight);
    ExpectPicture(out + "\\frame-09.png", kWidth, kHeight);
    // Eleven tiles of at most 640 pixels, four to a row, with 6-pixel gaps.
    ExpectPicture(out + "\\contact-sheet.png", 6 + 4 * (640 + 6), 6 + 3 * (640 * kHeight / kWidth + 6));
}

}  // namespace
