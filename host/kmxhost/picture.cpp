#include "picture.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

// stb's writer keeps this one out of its header, but gives it for exactly this use: a PNG in
// memory, freed with free(), so that a failed allocation is told apart from a failed write.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes, int x, int y, int n,
                                                int* out_len);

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

namespace {

// stb opens files with fopen; its own reason ("can't fopen") says less than errno does.
std::FILE* OpenPicture(const std::string& path, std::string* error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) return file;
    // Windows refuses to open a folder as "Permission denied".
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        *error = "cannot read " + path + ": it is a folder";
    else
        *error = "cannot read " + path + ": " + std::strerror(errno);
    return nullptr;
}

std::string ReadError(const std::string& path) {
    const std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "unknown error";
    if (reason == "outofmem") return "out of memory reading " + path;
    if (reason == "unknown image type") return "cannot read " + path + ": not a PNG, JPEG or BMP picture";
    return "cannot read " + path + ": " + reason;
}

}  // namespace

bool LoadPicture(const std::string& path, Picture* picture, std::string* error) {
    std::FILE* file = OpenPicture(path, error);
    if (!file) return false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgb = stbi_load_from_file(file, &width, &height, &channels, 3);
    std::fclose(file);
    if (!rgb) {
        *error = ReadError(path);
        return false;
    }
    try {
        *picture = Picture();
        *picture = MakePicture(width, height);
    } catch (const std::bad_alloc&) {
        stbi_image_free(rgb);
        *error = "out of memory reading " + path;
        return false;
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const stbi_uc* source = rgb + 3 * (static_cast<size_t>(y) * width + x);
            SetRgb(picture->Pixel(x, y), source[0], source[1], source[2]);
        }
    stbi_image_free(rgb);
    return true;
}

bool PictureSize(const std::string& path, int* width, int* height, std::string* error) {
    std::FILE* file = OpenPicture(path, error);
    if (!file) return false;
    int channels = 0;
    const bool known = stbi_info_from_file(file, width, height, &channels) != 0;
    std::fclose(file);
    if (!known) *error = ReadError(path);
    return known;
}

SaveResult SavePng(const BITMAPINFOHEADER& header, const uint8_t* bits, const std::string& path) {
    const int width = header.biWidth, height = header.biHeight;
    const size_t stride = DibStride(width);
    int bytes = 0;
    unsigned char* png = nullptr;
    try {
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = bits + (height - 1 - y) * stride;
            uint8_t* target = rgb.data() + 3 * static_cast<size_t>(y) * width;
            for (int x = 0; x < width; ++x, row += 3, target += 3) {
                target[0] = row[2];
                target[1] = row[1];
                target[2] = row[0];
            }
        }
        png = stbi_write_png_to_mem(rgb.data(), width * 3, width, height, 3, &bytes);
    } catch (const std::bad_alloc&) {
        return SaveResult::kOutOfMemory;
    }
    // stb gives no file of its own here: a null result is its allocation failing.
    if (!png) return SaveResult::kOutOfMemory;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && std::fwrite(png, 1, bytes, file) == static_cast<size_t>(bytes);
    if (file) written = std::fclose(file) == 0 && written;
    const int reason = errno;
    std::free(png);
    // A half-written PNG would pass for a frame.
    if (file && !written) std::remove(path.c_str());
    errno = reason;
    return written ? SaveResult::kSaved : SaveResult::kCannotWrite;
}

std::string SaveError(SaveResult result, const std::string& path) {
    if (result == SaveResult::kOutOfMemory) return "out of memory writing " + path;
    return "cannot write " + path + ": " + std::strerror(errno);
}

Picture ScaledTile(const BITMAPINFOHEADER& header, const uint8_t* bits, int maxWidth) {
    const int width = header.biWidth, height = header.biHeight;
    const int tileWidth = std::min(width, maxWidth);
    const int tileHeight = std::max(1, static_cast<int>(static_cast<int64_t>(height) * tileWidth / width));
    Picture tile = MakePicture(tileWidth, tileHeight);
    // Both are bottom-up with the same channel order, so the rows scale as they lie.
    // The resizer's only failure is its working memory.
    if (!stbir_resize_uint8(bits, width, height, static_cast<int>(DibStride(width)),
                            tile.bits.data(), tile.Width(), tile.Height(), static_cast<int>(tile.Stride()), 3))
        throw std::bad_alloc();
    return tile;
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
