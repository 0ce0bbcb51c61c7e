// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// png_reference: the pictures of the GEGL and GIMP tests, read and written with libpng as they
// are (16-bit samples stay 16-bit, nothing is converted), and the engine's picture to hold a
// result against.
//   png_reference make OUT.png WIDTH HEIGHT BITS CHANNELS SEED
//     random samples; at 16 bits none is a multiple of 257 (no 8-bit value widened), and an
//     alpha channel is never 0 (GIMP's export clears the colour of transparent pixels)
//   png_reference compare IN.png OUT.png VERTICAL BAND_SIZE [X Y W H]
//     OUT must be the engine's render of IN (MirrorRenderOneFrame over the whole picture), or
//     inside the rectangle X Y W H only, and IN outside it. An 8-bit IN against a 16-bit OUT
//     (gegl's PNG saver writes 16 bits) compares each sample widened by 257, exactly.
//   png_reference unchanged IN.png OUT.png
//     OUT must hold IN's samples, every one (an undone or cancelled run).
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "effect/render_record.h"

namespace {

struct Picture {
    uint32_t width = 0, height = 0;
    int bits = 8, channels = 3;
    std::vector<uint8_t> bytes;  // rows top first, no padding, samples as the file stores them
    size_t PixelBytes() const { return static_cast<size_t>(channels) * (bits / 8); }
    size_t RowBytes() const { return width * PixelBytes(); }
};

int ColorType(int channels) {
    switch (channels) {
        case 1: return PNG_COLOR_TYPE_GRAY;
        case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
        case 3: return PNG_COLOR_TYPE_RGB;
        default: return PNG_COLOR_TYPE_RGB_ALPHA;
    }
}

bool Read(const char* path, Picture* picture) {
    // The simplified API would convert; the classic one with no transforms hands the rows as stored.
    FILE* file = std::fopen(path, "rb");
    if (!file) return std::fprintf(stderr, "cannot open %s\n", path), false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return std::fprintf(stderr, "%s is not a PNG libpng can read\n", path), false;
    }
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    picture->width = png_get_image_width(png, info);
    picture->height = png_get_image_height(png, info);
    picture->bits = png_get_bit_depth(png, info);
    picture->channels = png_get_channels(png, info);
    const int type = png_get_color_type(png, info);
    const bool ok = (picture->bits == 8 || picture->bits == 16) && type != PNG_COLOR_TYPE_PALETTE;
    if (ok) {
        png_bytepp rows = png_get_rows(png, info);
        picture->bytes.resize(picture->RowBytes() * picture->height);
        for (uint32_t y = 0; y < picture->height; ++y)
            std::memcpy(&picture->bytes[y * picture->RowBytes()], rows[y], picture->RowBytes());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!ok) std::fprintf(stderr, "%s: %d-bit, colour type %d: not a picture of these tests\n", path, picture->bits, type);
    return ok;
}

bool Write(const char* path, const Picture& picture) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return std::fprintf(stderr, "cannot write %s\n", path), false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bits, ColorType(picture.channels),
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_bytep> rows(picture.height);
    for (uint32_t y = 0; y < picture.height; ++y)
        rows[y] = const_cast<png_bytep>(&picture.bytes[y * picture.RowBytes()]);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

int Make(char** argv) {
    Picture picture;
    picture.width = std::strtoul(argv[1], nullptr, 10);
    picture.height = std::strtoul(argv[2], nullptr, 10);
    picture.bits = std::atoi(argv[3]);
    picture.channels = std::atoi(argv[4]);
    std::mt19937 random(std::strtoul(argv[5], nullptr, 10));
    const bool alpha = picture.channels == 2 || picture.channels == 4;
    picture.bytes.resize(picture.RowBytes() * picture.height);
    const size_t sampleBytes = picture.bits / 8;
    for (size_t at = 0; at < picture.bytes.size(); at += sampleBytes) {
        const bool isAlpha = alpha && (at / sampleBytes) % picture.channels == static_cast<size_t>(picture.channels - 1);
        uint32_t value = random() & (picture.bits == 16 ? 0xFFFF : 0xFF);
        if (picture.bits == 16 && value % 257 == 0) value ^= 1;
        if (isAlpha && value == 0) value = 1;
        if (picture.bits == 16) {
            picture.bytes[at] = static_cast<uint8_t>(value >> 8);  // PNG's samples are big-endian
            picture.bytes[at + 1] = static_cast<uint8_t>(value);
        } else {
            picture.bytes[at] = static_cast<uint8_t>(value);
        }
    }
    return Write(argv[0], picture) ? 0 : 1;
}

// The engine's picture, through its render procedure at the picture's own pixel size.
bool EngineRender(const Picture& in, bool vertical, int32_t bandSize, Picture* out) {
    const size_t stride = (in.RowBytes() + 3) & ~size_t{3};  // the engine's rows are 4-byte aligned
    std::vector<uint8_t> src(stride * in.height), dst(stride * in.height);
    for (uint32_t y = 0; y < in.height; ++y) std::memcpy(&src[y * stride], &in.bytes[y * in.RowBytes()], in.RowBytes());
    ParamBlock options = {vertical ? 1 : 0, bandSize};
    RenderRecord record = {};
    record.srcBits = src.data();
    record.dstBits = dst.data();
    record.block = &options;
    record.width = static_cast<int32_t>(in.width);
    record.pixelBytes = static_cast<int32_t>(in.PixelBytes());
    record.rowBytes = static_cast<int32_t>(in.RowBytes());
    record.height = -static_cast<int32_t>(in.height);  // top row first
    if (MirrorRenderOneFrame(&record) != kRenderDone) return false;
    *out = in;
    for (uint32_t y = 0; y < in.height; ++y) std::memcpy(&out->bytes[y * in.RowBytes()], &dst[y * stride], in.RowBytes());
    return true;
}

uint32_t Sample(const Picture& picture, size_t index) {
    if (picture.bits == 8) return picture.bytes[index];
    return uint32_t{picture.bytes[2 * index]} << 8 | picture.bytes[2 * index + 1];
}

int Compare(int argc, char** argv) {
    Picture in, out, engine;
    if (!Read(argv[0], &in) || !Read(argv[1], &out)) return 1;
    const bool vertical = std::atoi(argv[2]) != 0;
    const int32_t bandSize = std::atoi(argv[3]);
    int64_t x0 = 0, y0 = 0, x1 = in.width, y1 = in.height;
    if (argc == 8) {
        x0 = std::atoll(argv[4]), y0 = std::atoll(argv[5]);
        x1 = x0 + std::atoll(argv[6]), y1 = y0 + std::atoll(argv[7]);
    }
    if (out.width != in.width || out.height != in.height || out.channels != in.channels) {
        std::printf("FAIL: %s is %ux%u with %d channels, %s %ux%u with %d\n", argv[1], out.width, out.height,
                    out.channels, argv[0], in.width, in.height, in.channels);
        return 1;
    }
    if (out.bits < in.bits) return std::printf("FAIL: %s has %d bits, fewer than %s\n", argv[1], out.bits, argv[0]), 1;
    if (!EngineRender(in, vertical, bandSize, &engine)) return std::printf("FAIL: the engine cannot render\n"), 1;
    const uint32_t widen = out.bits == in.bits ? 1 : 257;
    uint64_t wrong = 0;
    for (uint32_t y = 0; y < in.height; ++y)
        for (uint32_t x = 0; x < in.width; ++x) {
            const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
            const Picture& want = inside ? engine : in;
            for (int c = 0; c < in.channels; ++c) {
                const size_t index = (size_t{y} * in.width + x) * in.channels + c;
                const uint32_t expected = Sample(want, index) * widen, got = Sample(out, index);
                if (expected == got) continue;
                if (wrong++ == 0)
                    std::printf("FAIL: %s pixel (%u, %u) channel %d is %u, the engine's %s is %u\n", argv[1], x, y, c,
                                got, inside ? "render" : "source", expected);
            }
        }
    if (wrong) return std::printf("FAIL: %llu samples differ\n", static_cast<unsigned long long>(wrong)), 1;
    if (x0 == x1 || y0 == y1) return std::printf("ok: %s equals %s, unchanged\n", argv[1], argv[0]), 0;
    std::printf("ok: %s equals the engine's %s bands of %d on %s (%ux%u, %d channels, %d bits%s)", argv[1],
                vertical ? "vertical" : "horizontal", bandSize, argv[0], in.width, in.height, in.channels, in.bits,
                argc == 8 ? ", inside the selection" : "");
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make" && argc == 8) return Make(argv + 2);
    if (command == "compare" && (argc == 6 || argc == 10)) return Compare(argc - 2, argv + 2);
    if (command == "unchanged" && argc == 4) {
        // An empty rectangle of the engine's render: every sample must be the source's.
        char none[] = "0", size[] = "2";
        char* arguments[] = {argv[2], argv[3], none, size, none, none, none, none};
        return Compare(8, arguments);
    }
    std::fprintf(stderr, "usage: png_reference make OUT.png WIDTH HEIGHT BITS CHANNELS SEED\n"
                         "       png_reference compare IN.png OUT.png VERTICAL BAND_SIZE [X Y W H]\n"
                         "       png_reference unchanged IN.png OUT.png\n");
    return 2;
}
