// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost's pictures under Wine: what the writer writes the reader reads back to the byte, and
// every file of the picture corpus and of the crafted ones gives a picture or one line.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <zlib.h>

#include "host/kmxhost/picture.h"

namespace {

const std::string kScratch = "render_test_tmp\\pictures";

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(folder + "\\" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(files.begin(), files.end());
    return files;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string ReadBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char block[4096];
        for (size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.append(block, got);
        std::fclose(file);
    }
    return bytes;
}

// The PNG with its header's width and height replaced, its CRC made to match again.
std::string Resized(std::string png, uint32_t width, uint32_t height) {
    const uint32_t fields[] = {width, height};
    for (int i = 0; i < 2; ++i)
        for (int b = 0; b < 4; ++b) png[16 + 4 * i + b] = static_cast<char>(fields[i] >> (24 - 8 * b));
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    for (int b = 0; b < 4; ++b) png[29 + b] = static_cast<char>(crc >> (24 - 8 * b));
    return png;
}

// A 24-bit BMP's file and info headers for a picture of that size.
std::string BmpHeader(int32_t width, int32_t height) {
    const uint32_t pixelBytes = static_cast<uint32_t>((width * 3ull + 3) / 4 * 4 * height);
    BITMAPFILEHEADER file = {0x4D42, 54 + pixelBytes, 0, 0, 54};
    BITMAPINFOHEADER info = {sizeof info, width, height, 1, 24, BI_RGB, pixelBytes, 2835, 2835, 0, 0};
    return std::string(reinterpret_cast<const char*>(&file), 14) + std::string(reinterpret_cast<const char*>(&info), sizeof info);
}

// Noise in every channel, so that each filter and the deflate see something to work on.
Picture Noise(int width, int height, unsigned seed) {
    Picture picture = MakePicture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                seed = seed * 1103515245u + 12345u;
                picture.Pixel(x, y)[c] = static_cast<uint8_t>(seed >> 23);
            }
    return picture;
}

// Samples a pixel of PNG's colour types 0 (grey), 4 (grey, alpha), 2 (RGB) and 6 (RGBA).
size_t ChannelsOf(uint8_t colourType) { return colourType == 0 ? 1 : colourType == 4 ? 2 : colourType == 2 ? 3 : 4; }

// A PNG of any colour type and bit depth, written here sample by sample: stb writes 8 bits
// only. `samples` holds the rows top first, each pixel's channels in PNG's order.
std::string PngOf(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth,
                  const std::vector<uint16_t>& samples) {
    const size_t channels = ChannelsOf(colourType);
    const size_t rowSamples = width * channels;
    std::string rows;
    for (uint32_t y = 0; y < height; ++y) {
        rows.push_back('\0');  // no filter
        for (size_t i = 0; i < rowSamples; ++i) {
            const uint16_t v = samples[y * rowSamples + i];
            if (depth == 16) rows.push_back(static_cast<char>(v >> 8));
            rows.push_back(static_cast<char>(v));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    auto bigEndian = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    auto chunk = [&](const char* type, const std::string& data) {
        const std::string body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        return bigEndian(static_cast<uint32_t>(data.size())) + body + bigEndian(static_cast<uint32_t>(crc));
    };
    const std::string header = bigEndian(width) + bigEndian(height) + std::string{static_cast<char>(depth),
                                                                                  static_cast<char>(colourType), 0, 0, 0};
    return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

// The picture's pixels in memory order, blue-green-red, top row first.
std::vector<uint8_t> BgrOf(const Picture& picture) {
    std::vector<uint8_t> bgr;
    for (int y = 0; y < picture.Height(); ++y) bgr.insert(bgr.end(), picture.Pixel(0, y), picture.Pixel(0, y) + 3 * picture.Width());
    return bgr;
}

// What a PNG's samples should read as: its colour channels in blue-green-red order, alpha
// dropped, grey repeated; each sample to 8 bits by `level`.
template <typename Level>
std::vector<uint8_t> ExpectedBgr(uint8_t colourType, const std::vector<uint16_t>& samples, Level level) {
    const size_t channels = ChannelsOf(colourType);
    std::vector<uint8_t> bgr;
    for (size_t at = 0; at < samples.size(); at += channels) {
        if (channels <= 2) {
            bgr.insert(bgr.end(), 3, level(samples[at]));
        } else {
            bgr.push_back(level(samples[at + 2]));
            bgr.push_back(level(samples[at + 1]));
            bgr.push_back(level(samples[at]));
        }
    }
    return bgr;
}

struct PngKind {
    const char* name;
    uint8_t colourType;
};
const PngKind kPngKinds[] = {{"grey", 0}, {"grey-alpha", 4}, {"rgb", 2}, {"rgba", 6}};

// The same picture at 8 and at 16 bits a sample (each 8-bit level v as v * 257) reads as the
// same bytes: every level in every channel, alpha 0 included, so that a converter that
// truncates, rounds down or multiplies by alpha shows.
TEST(Pictures, SixteenBitPngsReadAsTheSamePictureInEightBits) {
    CreateDirectoryA("render_test_tmp", nullptr);
    CreateDirectoryA(kScratch.c_str(), nullptr);
    const uint32_t width = 16, height = 32;
    for (const PngKind& kind : kPngKinds) {
        const size_t channels = ChannelsOf(kind.colourType);
        const bool alpha = kind.colourType == 4 || kind.colourType == 6;
        std::vector<uint16_t> eight, sixteen;
        for (uint32_t i = 0; i < width * height; ++i)
            for (size_t c = 0; c < channels; ++c) {
                const bool isAlpha = alpha && c == channels - 1;
                const uint16_t v = isAlpha ? (i * 13 + 7 * (i >> 8)) & 255 : (i * 7 + c * 85 + (i >> 8) * 3) & 255;
                eight.push_back(v);
                sixteen.push_back(static_cast<uint16_t>(v * 257));
            }
        const std::vector<uint8_t> expected = ExpectedBgr(kind.colourType, eight, [](uint16_t v) { return static_cast<uint8_t>(v); });
        for (const uint8_t depth : {8, 16}) {
            const std::string path = kScratch + "\\levels-" + kind.name + "-" + std::to_string(depth) + ".png";
            WriteBytes(path, PngOf(width, height, kind.colourType, depth, depth == 8 ? eight : sixteen));
            Picture read;
            std::string error;
            ASSERT_TRUE(LoadPicture(path, &read, &error)) << error;
            ASSERT_EQ(read.Width(), static_cast<int>(width)) << path;
            ASSERT_EQ(read.Height(), static_cast<int>(height)) << path;
            const std::vector<uint8_t> got = BgrOf(read);
            size_t differing = 0;
            for (size_t b = 0; b < got.size(); ++b) differing += got[b] != expected[b];
            EXPECT_EQ(differing, 0u) << path << ": bytes unlike the 8-bit picture's, of " << got.size();
        }
    }
}

// 16-bit samples between two 8-bit levels read as the nearer one: both sides of every
// half-way point at the ends and in the middle, and a sweep over the whole range.
TEST(Pictures, SixteenBitSamplesRoundToTheNearestLevel) {
    CreateDirectoryA("render_test_tmp", nullptr);
    CreateDirectoryA(kScratch.c_str(), nullptr);
    // Level n is 257 n; n + 0.5 lies between 257 n + 128 and 257 n + 129.
    std::vector<uint16_t> values = {0, 1, 128, 129, 385, 386, 32767, 32768, 33024, 33025, 65149, 65150, 65406, 65407, 65535};
    for (uint32_t v = 0; v < 65536; v += 61) values.push_back(static_cast<uint16_t>(v));
    auto nearest = [](uint16_t v) { return static_cast<uint8_t>(std::lround(v / 257.0)); };
    for (const PngKind& kind : kPngKinds) {
        const size_t channels = ChannelsOf(kind.colourType);
        const bool alpha = kind.colourType == 4 || kind.colourType == 6;
        // Each value once in every colour channel, alpha full.
        std::vector<uint16_t> samples;
        for (size_t i = 0; i < values.size(); ++i)
            for (size_t c = 0; c < channels; ++c)
                samples.push_back(alpha && c == channels - 1 ? 65535 : values[(i + 5 * c) % values.size()]);
        const uint32_t width = static_cast<uint32_t>(values.size());
        const std::string path = kScratch + "\\rounding-" + kind.name + ".png";
        WriteBytes(path, PngOf(width, 1, kind.colourType, 16, samples));
        Picture read;
        std::string error;
        ASSERT_TRUE(LoadPicture(path, &read, &error)) << error;
        const std::vector<uint8_t> got = BgrOf(read);
        const std::vector<uint8_t> expected = ExpectedBgr(kind.colourType, samples, nearest);
        ASSERT_EQ(got.size(), expected.size()) << path;
        size_t differing = 0, first = 0;
        for (size_t b = got.size(); b-- > 0;)
            if (got[b] != expected[b]) ++differing, first = b;
        EXPECT_EQ(differing, 0u) << path << ": bytes unlike the nearest level, of " << got.size() << "; the first, "
                                 << first << ", is " << int{got[first]} << " for " << int{expected[first]};
    }
}

// A picture read, or false and one line that names the file and starts as kmxhost's do.
void ExpectPictureOrOneLine(const std::string& path, int* decoded) {
    Picture picture;
    std::string error;
    if (LoadPicture(path, &picture, &error)) {
        ++*decoded;
        EXPECT_GT(picture.Width(), 0) << path;
        EXPECT_GT(picture.Height(), 0) << path;
        EXPECT_EQ(picture.bits.size(), picture.Stride() * picture.Height()) << path;
        int width = 0, height = 0;
        EXPECT_TRUE(PictureSize(path, &width, &height, &error)) << path << ": " << error;
        EXPECT_EQ(width, picture.Width()) << path;
        EXPECT_EQ(height, picture.Height()) << path;
        return;
    }
    const bool named = error.rfind("cannot read " + path + ": ", 0) == 0 || error == "out of memory reading " + path;
    EXPECT_TRUE(named) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(Pictures, WrittenPngsReadBackToTheByte) {
    CreateDirectoryA("render_test_tmp", nullptr);
    CreateDirectoryA(kScratch.c_str(), nullptr);
    // Widths whose rows need padding in a DIB and none, one row and one column.
    const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {5, 3}, {6, 4}, {33, 17}, {640, 9}};
    for (const auto& size : sizes) {
        const Picture written = Noise(size[0], size[1], size[0] * 31u + size[1]);
        const std::string path = kScratch + "\\noise-" + std::to_string(size[0]) + "x" + std::to_string(size[1]) + ".png";
        ASSERT_EQ(SavePng(written, path), SaveResult::kSaved) << path;
        Picture read;
        std::string error;
        ASSERT_TRUE(LoadPicture(path, &read, &error)) << error;
        ASSERT_EQ(read.Width(), size[0]);
        ASSERT_EQ(read.Height(), size[1]);
        for (int y = 0; y < size[1]; ++y)
            EXPECT_TRUE(std::equal(written.Pixel(0, y), written.Pixel(0, y) + 3 * size[0], read.Pixel(0, y)))
                << path << " row " << y;
    }
}

// Files made to break a decoder: each is a clear line naming the file, never a crash.
TEST(Pictures, CraftedFilesGiveOneClearLine) {
    CreateDirectoryA("render_test_tmp", nullptr);
    CreateDirectoryA(kScratch.c_str(), nullptr);
    const std::string good = kScratch + "\\good.png";
    ASSERT_EQ(SavePng(Noise(40, 30, 7), good), SaveResult::kSaved);
    const std::string png = ReadBytes(good);
    struct Case {
        std::string name, bytes, error;  // error after "cannot read PATH: ", or whole with PATH
    };
    const Case cases[] = {
        {"empty.png", "", "not a PNG, JPEG or BMP picture"},
        {"signature-only.png", png.substr(0, 8), "a damaged PNG picture"},
        {"cut-in-data.png", png.substr(0, png.size() / 2), "a damaged PNG picture"},
        // Beyond what libpng takes at all, and 4.5 GB of pixels with a few hundred bytes there.
        {"two-billion-wide.png", Resized(png, 0x7FFFFFFF, 30), "a damaged PNG picture"},
        {"four-gigabytes.png", Resized(png, 999999, 1500), "a damaged PNG picture"},
        // A BMP's pixels are read only when asked for: 4.8 GB, whose size wraps round in 32 bits.
        {"four-gigabytes.bmp", BmpHeader(40000, 40000) + std::string(1024, '\x40'), "out of memory reading PATH"},
        {"jpeg-marker-only.jpg", "\xFF\xD8\xFF", "a damaged JPEG picture"},
        {"bmp-magic-only.bmp", "BM", "a damaged BMP picture"},
    };
    for (const Case& c : cases) {
        const std::string path = kScratch + "\\" + c.name;
        WriteBytes(path, c.bytes);
        Picture picture;
        std::string error;
        EXPECT_FALSE(LoadPicture(path, &picture, &error)) << c.name;
        const size_t at = c.error.find("PATH");
        const std::string expected = at == std::string::npos
                                         ? "cannot read " + path + ": " + c.error
                                         : c.error.substr(0, at) + path + c.error.substr(at + 4);
        EXPECT_EQ(error.rfind(expected, 0), 0u) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The JPEG whose first huffman table declares 272 codes (17 of every length): stb's reader
// wrote past its tables on it.
TEST(Pictures, HuffmanCountsOver256AreADamagedJpeg) {
    const std::string path = std::string(PICTURE_FIXTURES) + "\\huffman-counts-over-256.jpg";
    Picture picture;
    std::string error;
    EXPECT_FALSE(LoadPicture(path, &picture, &error));
    EXPECT_EQ(error, "cannot read " + path + ": a damaged JPEG picture");
}

// The corpus's seeds, ffmpeg's and ImageMagick's 24x16 pictures in their many pixel formats:
// each is a picture, not a refusal of a format the reader does not convert.
TEST(Pictures, SeedsOfEveryPixelFormatAreRead) {
    int seeds = 0;
    for (const std::string& path : FilesIn(PICTURE_CORPUS)) {
        if (path.find('.', path.rfind('\\')) == std::string::npos) continue;  // grown: named by hash
        ++seeds;
        Picture picture;
        std::string error;
        ASSERT_TRUE(LoadPicture(path, &picture, &error)) << error;
        EXPECT_EQ(picture.Width(), 24) << path;
        EXPECT_EQ(picture.Height(), 16) << path;
    }
    EXPECT_GE(seeds, 12);
}

// The corpus the native fuzzing grew through libpng and libjpeg, replayed through the reader
// that kmxhost uses, and the fixtures beside it.
TEST(Pictures, EveryCorpusFileGivesAPictureOrOneLine) {
    const std::vector<std::string> corpus = FilesIn(PICTURE_CORPUS);
    ASSERT_FALSE(corpus.empty()) << PICTURE_CORPUS;
    int decoded = 0;
    for (const std::string& path : corpus) ExpectPictureOrOneLine(path, &decoded);
    for (const std::string& path : FilesIn(PICTURE_FIXTURES)) ExpectPictureOrOneLine(path, &decoded);
    // The seeds are whole pictures: a reader that refused everything would pass the rest.
    EXPECT_GT(decoded, 0);
}

}  // namespace
