// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A 6000 x 4000 photo through kmxhost render and kmxhost sample: a 32-bit host that kept every
// frame, or that was not large-address-aware, ran out of memory on such pictures. A picture
// too large for any host is reported as out of memory.
#include <windows.h>

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "program_run.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// Gradients and stripes: it compresses like a photo, not like noise, so the PNGs stay quick.
const std::string& BigPicture() {
    static const std::string path = [] {
        const std::string file = ScratchFolder("BigPicture") + "\\big.bmp";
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
    const std::string out = ScratchFolder("BigPicture.RendersFrameByFrame");
    const ProgramRun run = RunKmxhost("render " + BigPicture() + " --frames 3 --key 0:h:10 --key 2:v:70 --out " + out);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    for (const char* name : {"frame-0000.png", "frame-0001.png", "frame-0002.png"})
        ExpectPicture(out + "\\" + name, kWidth, kHeight);
}

TEST(BigPicture, SampleWritesItsFramesAndASmallContactSheet) {
    const std::string out = ScratchFolder("BigPicture.SampleWritesItsFrames");
    const ProgramRun run = RunKmxhost("sample " + BigPicture() + " --out " + out);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    ExpectPicture(out + "\\frame-00.png", kWidth, kHeight);
    ExpectPicture(out + "\\frame-09.png", kWidth, kHeight);
    // Eleven tiles of at most 640 pixels, four to a row, with 6-pixel gaps.
    ExpectPicture(out + "\\contact-sheet.png", 6 + 4 * (640 + 6), 6 + 3 * (640 * kHeight / kWidth + 6));
}

// A BMP whose header asks for 25000 x 25000 pixels (1.9 GB decoded) on a few bytes: stb fills
// the rest with zeros, so it reads as a picture that memory cannot hold twice.
std::string HugePicture() {
    const std::string folder = ScratchFolder("BigPicture.OutOfMemoryIsSaidSo");
    const std::string path = folder + "\\huge.bmp";
    const int32_t side = 25000;
    const uint32_t rowBytes = (side * 3 + 3) & ~3u, pixelBytes = rowBytes * side;
    BITMAPFILEHEADER file = {0x4D42, 54 + pixelBytes, 0, 0, 54};
    BITMAPINFOHEADER info = {sizeof info, side, side, 1, 24, BI_RGB, pixelBytes, 2835, 2835, 0, 0};
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(&file, 14, 1, out);
    std::fwrite(&info, sizeof info, 1, out);
    const std::vector<uint8_t> some(1024, 0x40);
    std::fwrite(some.data(), 1, some.size(), out);
    std::fclose(out);
    return path;
}

TEST(BigPicture, OutOfMemoryIsSaidSo) {
    const std::string huge = HugePicture();
    const std::string folder = huge.substr(0, huge.rfind('\\'));
    for (const std::string& command : {"render " + huge + " --frames 2 --key 0:h:10 --out " + folder + "\\render",
                                      "sample " + huge + " --out " + folder + "\\sample"}) {
        const ProgramRun run = RunKmxhost(command);
        EXPECT_EQ(run.exitCode, 1u) << command;
        EXPECT_EQ(run.err.rfind("kmxhost: out of memory", 0), 0u) << command << "\n  said: " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

}  // namespace
