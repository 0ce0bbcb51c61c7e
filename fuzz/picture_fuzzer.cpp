// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Pictures from anywhere, decoded as Wine's WIC decodes them for kmxhost: by signature, PNG
// through libpng and JPEG through libjpeg, to 24-bit rows. Built over instrumented builds of
// Debian's libpng and libjpeg-turbo (scripts/fuzz-picture-libs.sh), so that the corpus grows
// through the decoders; tests/kmxhost/picture_test.cpp replays it through kmxhost's reader.
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include <png.h>
// jpeglib.h wants size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include "fuzz_check.h"

namespace {

// Larger pictures only cost time; the limits are the same code paths.
constexpr uint64_t kMaxPixels = uint64_t{1} << 22;

struct Memory {
    const uint8_t* data;
    size_t size, at;
};

void ReadPng(png_structp png, png_bytep out, size_t length) {
    auto* memory = static_cast<Memory*>(png_get_io_ptr(png));
    if (length > memory->size - memory->at) png_error(png, "cut short");
    std::memcpy(out, memory->data + memory->at, length);
    memory->at += length;
}

// Millions of messages would only slow the fuzzing down.
[[noreturn]] void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuiet(png_structp, png_const_charp) {}

void DecodePng(const uint8_t* data, size_t size) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngQuiet);
    FUZZ_CHECK(png != nullptr, "png_create_read_struct");
    png_infop info = png_create_info_struct(png);
    Memory memory{data, size, 0};
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &memory, ReadPng);
        // As Wine's decoder: a bad CRC is used quietly.
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
        if (static_cast<uint64_t>(width) * height <= kMaxPixels) {
            png_set_expand(png);
            png_set_strip_16(png);
            png_set_gray_to_rgb(png);
            png_set_strip_alpha(png);
            png_set_bgr(png);
            const int passes = png_set_interlace_handling(png);
            (void)passes;
            png_read_update_info(png, info);
            const size_t rowBytes = png_get_rowbytes(png, info);
            FUZZ_CHECK(rowBytes == size_t{width} * 3, "rows of %zu bytes for %u pixels", rowBytes, width);
            pixels.resize(rowBytes * height);
            rows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + y * rowBytes;
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegFailed(j_common_ptr jpeg) { std::longjmp(reinterpret_cast<JpegError*>(jpeg->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

void DecodeJpeg(const uint8_t* data, size_t size) {
    jpeg_decompress_struct jpeg;
    JpegError error;
    jpeg.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegFailed;
    error.manager.emit_message = JpegQuiet;
    std::vector<uint8_t> pixels;
    jpeg_create_decompress(&jpeg);
    if (setjmp(error.jump) == 0) {
        jpeg_mem_src(&jpeg, data, static_cast<unsigned long>(size));
        if (jpeg_read_header(&jpeg, TRUE) == JPEG_HEADER_OK &&
            static_cast<uint64_t>(jpeg.image_width) * jpeg.image_height <= kMaxPixels) {
            // CMYK stays CMYK, as WIC gives it; the rest comes out as RGB.
            if (jpeg.jpeg_color_space != JCS_CMYK && jpeg.jpeg_color_space != JCS_YCCK) jpeg.out_color_space = JCS_RGB;
            jpeg_start_decompress(&jpeg);
            const size_t rowBytes = size_t{jpeg.output_width} * jpeg.output_components;
            pixels.resize(rowBytes * jpeg.output_height);
            while (jpeg.output_scanline < jpeg.output_height) {
                JSAMPROW row = pixels.data() + jpeg.output_scanline * rowBytes;
                FUZZ_CHECK(jpeg_read_scanlines(&jpeg, &row, 1) == 1 || jpeg.output_scanline == jpeg.output_height,
                           "no scanline at %u of %u", jpeg.output_scanline, jpeg.output_height);
            }
            jpeg_finish_decompress(&jpeg);
        }
    }
    jpeg_destroy_decompress(&jpeg);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= sizeof kPng && std::memcmp(data, kPng, sizeof kPng) == 0)
        DecodePng(data, size);
    else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        DecodeJpeg(data, size);
    return 0;
}
