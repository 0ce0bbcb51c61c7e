// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures.h"

#include <random>

#include <stb_image.h>
#include <stb_image_write.h>

#include "effect/render_record.h"

namespace obstest {

// Makes noise pictures from a seed, moves pictures to and from PNG files, has the engine mirror
// them and says where two pictures differ. Pixels take four bytes with no padding between rows, so
// pixel (x, y) starts at byte (y * width + x) * 4 of rgba. In png_check the engine's answer is the
// expected picture and the one read from a file is the actual one. When the engine fails,
// EngineMirror returns an empty picture, which ComparePictures never accepts as a match.
Picture MakePicture(uint32_t width, uint32_t height, bool translucent, uint32_t seed) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    std::mt19937 random(seed);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) picture.rgba[i + c] = static_cast<uint8_t>(random());
        const uint32_t alpha = random();
        // Bit 8 decides and the low byte is the value: 0x1A3 gives alpha 163, 0x0A3 gives 255. The
        // number is drawn for opaque pictures too, so one seed gives the same colours either way.
        picture.rgba[i + 3] = translucent && (alpha & 0x100) ? static_cast<uint8_t>(alpha) : 255;
    }
    return picture;
}

bool WritePng(const std::string& path, const Picture& picture) {
    return stbi_write_png(path.c_str(), static_cast<int>(picture.width), static_cast<int>(picture.height), 4,
                          picture.rgba.data(), static_cast<int>(picture.width * 4)) != 0;
}

bool ReadPng(const std::string& path, Picture* picture) {
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb return four channels whatever the file holds; `channels` gets the
    // file's own count and is not used.
    uint8_t* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) return false;
    picture->width = static_cast<uint32_t>(width);
    picture->height = static_cast<uint32_t>(height);
    picture->rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

Picture EngineMirror(const Picture& source, bool vertical, int32_t bandSize) {
    Picture out = source;
    ParamBlock options = {vertical ? 1 : 0, bandSize};
    RenderRecord record = {};
    record.srcBits = source.rgba.data();
    record.dstBits = out.rgba.data();
    record.block = &options;
    record.width = static_cast<int32_t>(source.width);
    record.rowBytes = record.width * 4;
    record.pixelBytes = 4;
    // The rows are top first, and the height is negative for that order, as in EngineRender of the
    // OpenFX tests.
    record.height = -static_cast<int32_t>(source.height);
    return MirrorRenderOneFrame(&record) == kRenderDone ? out : Picture{};
}

std::string ComparePictures(const Picture& expected, const Picture& actual, bool straightAlpha) {
    if (expected.width != actual.width || expected.height != actual.height ||
        actual.rgba.size() != expected.rgba.size())
        return "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) + ", expected " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    // Two empty pictures have equal sizes and would otherwise pass as a match.
    if (expected.rgba.empty()) return "no expected picture";
    size_t differing = 0;
    std::string first;
    for (size_t i = 0; i < expected.rgba.size(); i += 4) {
        // Alpha itself is compared in every pixel, even where the colour does not count.
        const bool colourCounts = !straightAlpha || expected.rgba[i + 3] == 255;
        bool same = expected.rgba[i + 3] == actual.rgba[i + 3];
        for (size_t c = 0; c < 3 && colourCounts; ++c) same = same && expected.rgba[i + c] == actual.rgba[i + c];
        if (same) continue;
        if (differing++ == 0) {
            const size_t pixel = i / 4;
            first = "pixel (" + std::to_string(pixel % expected.width) + ", " + std::to_string(pixel / expected.width) +
                    ") is";
            for (size_t c = 0; c < 4; ++c) first += " " + std::to_string(actual.rgba[i + c]);
            first += ", expected";
            for (size_t c = 0; c < 4; ++c) first += " " + std::to_string(expected.rgba[i + c]);
        }
    }
    return differing == 0 ? "" : first + " (" + std::to_string(differing) + " pixels differ)";
}

}  // namespace obstest
