// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Pictures as the host hands them to a module: 24-bit device-independent bitmaps, rows
// bottom-up, each padded to 4 bytes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Bytes of one 24-bit row, padded to 4.
inline size_t DibStride(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

struct Picture {
    BITMAPINFOHEADER header = {};
    std::vector<uint8_t> bits;

    int Width() const { return header.biWidth; }
    int Height() const { return header.biHeight; }
    size_t Stride() const { return DibStride(Width()); }
    // Pixel (x, y) with y = 0 the top row, in memory order blue, green, red.
    uint8_t* Pixel(int x, int y) { return bits.data() + (Height() - 1 - y) * Stride() + 3 * x; }
    const uint8_t* Pixel(int x, int y) const { return bits.data() + (Height() - 1 - y) * Stride() + 3 * x; }
};

Picture MakePicture(int width, int height);

// A picture with shapes, stripes and gradients, so that both band directions show.
Picture BuiltinPicture(int width = 320, int height = 240);

// PNG, JPEG or BMP through the platform's decoders (WIC); false with one line in error (out of
// memory included), whatever the file holds.
bool LoadPicture(const std::string& path, Picture* picture, std::string* error);
// The size of a PNG, JPEG or BMP from its header alone; false with a reason in error.
bool PictureSize(const std::string& path, int* width, int* height, std::string* error);

enum class SaveResult { kSaved, kOutOfMemory, kCannotWrite };
// A PNG through stb_image_write, written whole under PATH.partial and then renamed (see
// whole_file.h). Out of memory is told apart from a file that cannot be written, whose reason
// errno then holds.
SaveResult SavePng(const BITMAPINFOHEADER& header, const uint8_t* bits, const std::string& path);
inline SaveResult SavePng(const Picture& picture, const std::string& path) {
    return SavePng(picture.header, picture.bits.data(), path);
}
// The message for a failed save, right after it: "out of memory writing PATH" or
// "cannot write PATH: " and the system's reason.
std::string SaveError(SaveResult result, const std::string& path);

// The picture scaled down with stb's resize to at most maxWidth pixels wide (kept as it is
// when narrower), so that a contact sheet stays small whatever the frames.
Picture ScaledTile(const BITMAPINFOHEADER& header, const uint8_t* bits, int maxWidth);
inline Picture ScaledTile(const Picture& picture, int maxWidth) {
    return ScaledTile(picture.header, picture.bits.data(), maxWidth);
}
// The pictures side by side in rows of `columns`, on a dark ground with a gap between them.
Picture ContactSheet(const std::vector<Picture>& pictures, int columns);
