#include "picture.h"

#include <algorithm>
#include <cmath>

#include <stb_image.h>
#include <stb_image_write.h>

namespace {

void SetRgb(uint8_t* pixel, double r, double g, double b) {
    auto channel = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
    pixel[0] = channel(b);
    pixel[1] = channel(g);
    pixel[2] = channel(r);
}

}  // namespace

Picture MakePicture(int width, int height) {
    Picture picture;
    picture.header.biSize = sizeof(BITMAPINFOHEADER);
    picture.header.biWidth = width;
    picture.header.biHeight = height;
    picture.header.biPlanes = 1;
    picture.header.biBitCount = 24;
    picture.header.biCompression = BI_RGB;
    picture.bits.assign(picture.Stride() * height, 0);
    picture.header.biSizeImage = static_cast<DWORD>(picture.bits.size());
    return picture;
}

// A sunset over hills, a chequered field and colour bars: smooth gradients show how a band
// squeezes, hard edges and the sun's disc show where each band takes its picture from.
Picture BuiltinPicture(int width, int height) {
    Picture picture = MakePicture(width, height);
    const double horizon = 0.62 * height;
    const double sunX = 0.68 * width, sunY = 0.36 * height, sunRadius = 0.13 * height;
    const int barTop = height - height / 10;
    static const double kBars[7][3] = {{235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
                                       {235, 16, 235},  {235, 16, 16},  {16, 16, 235}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = picture.Pixel(x, y);
            const double ridge = horizon - height * (0.10 + 0.06 * std::sin(x * 0.045) + 0.03 * std::sin(x * 0.13 + 1.0));
            if (y >= barTop) {
                const double* bar = kBars[std::min(6, x * 7 / width)];
                SetRgb(pixel, bar[0], bar[1], bar[2]);
            } else if (y >= horizon) {
                const double depth = (y - horizon) / (barTop - horizon);
                const double u = (x - width / 2.0) / (0.15 + depth) / 24.0;
                const double v = std::log(1.0 + 12.0 * depth) * 3.0;
                const bool dark = (static_cast<int>(std::floor(u)) + static_cast<int>(std::floor(v))) & 1;
                const double shade = 0.55 + 0.45 * depth;
                SetRgb(pixel, (dark ? 40 : 110) * shade, (dark ? 120 : 200) * shade, (dark ? 40 : 70) * shade);
            } else if (y >= ridge) {
                SetRgb(pixel, 70 - 0.1 * (y - ridge), 40, 90);
            } else {
                const double t = y / horizon;
                const double dx = x - sunX, dy = y - sunY;
                if (dx * dx + dy * dy < sunRadius * sunRadius)
                    SetRgb(pixel, 255, 230 - 40 * t, 90);
                else
                    SetRgb(pixel, 30 + 220 * t * t, 60 + 90 * t, 150 - 60 * t);
            }
        }
    }
    return picture;
}

bool LoadPicture(const std::string& path, Picture* picture, std::string* error) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgb = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!rgb) {
        *error = "cannot read " + path + ": " + stbi_failure_reason();
        return false;
    }
    *picture = MakePicture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const stbi_uc* source = rgb + 3 * (static_cast<size_t>(y) * width + x);
            SetRgb(picture->Pixel(x, y), source[0], source[1], source[2]);
        }
    stbi_image_free(rgb);
    return true;
}

bool SavePng(const Picture& picture, const std::string& path) {
    const int width = picture.Width(), height = picture.Height();
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = picture.Pixel(x, y);
            uint8_t* target = rgb.data() + 3 * (static_cast<size_t>(y) * width + x);
            target[0] = pixel[2];
            target[1] = pixel[1];
            target[2] = pixel[0];
        }
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

Picture ContactSheet(const std::vector<Picture>& pictures, int columns) {
    constexpr int kGap = 6;
    int tileWidth = 0, tileHeight = 0;
    for (const Picture& p : pictures) {
        tileWidth = std::max(tileWidth, p.Width());
        tileHeight = std::max(tileHeight, p.Height());
    }
    const int count = static_cast<int>(pictures.size());
    const int rows = (count + columns - 1) / columns;
    Picture sheet = MakePicture(kGap + columns * (tileWidth + kGap), kGap + rows * (tileHeight + kGap));
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x) SetRgb(sheet.Pixel(x, y), 32, 32, 36);
    for (int i = 0; i < count; ++i) {
        const int left = kGap + (i % columns) * (tileWidth + kGap);
        const int top = kGap + (i / columns) * (tileHeight + kGap);
        const Picture& tile = pictures[i];
        for (int y = 0; y < tile.Height(); ++y)
            std::copy_n(tile.Pixel(0, y), 3 * tile.Width(), sheet.Pixel(left, top + y));
    }
    return sheet;
}
