// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "picture.h"

#include <wincodec.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <stb_image_resize.h>
#include <stb_image_write.h>
#include <zlib.h>

#include "whole_file.h"
#include "wide_samples.h"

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

// COM objects held for one read; each is released when its holder goes.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com() {
        if (object_) object_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T** Out() { return &object_; }
    T* operator->() const { return object_; }
    T* Get() const { return object_; }

private:
    T* object_ = nullptr;
};

// The C library's reason (missing, not allowed) says more than a decoder's would.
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

// The file's bytes whole: the decoders then read memory, never the file.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
    std::FILE* file = OpenPicture(path, error);
    if (!file) return false;
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    const long size = read ? std::ftell(file) : -1;
    read = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    try {
        if (read) bytes->resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        *error = "out of memory reading " + path;
        return false;
    }
    read = read && std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    std::fclose(file);
    if (!read) *error = "cannot read " + path + ": " + std::strerror(errno);
    return read;
}

struct Format {
    const GUID* container;
    const char* name;
};

// Only the three formats people hand a video effect, chosen by their signature: the
// platform's other decoders (TIFF, GIF, icons, ...) never see a file of ours.
bool FormatOf(const std::vector<uint8_t>& bytes, Format* format) {
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
        *format = {&GUID_ContainerFormatPng, "PNG"};
    else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        *format = {&GUID_ContainerFormatJpeg, "JPEG"};
    else if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        *format = {&GUID_ContainerFormatBmp, "BMP"};
    else
        return false;
    return true;
}

// One line, whatever the decoder met: its code only where it says more than "damaged".
std::string DecodeError(HRESULT result, const std::string& path, const char* format) {
    const std::string damaged = "cannot read " + path + ": a damaged " + format + " picture";
    switch (result) {
        case E_OUTOFMEMORY:
            return "out of memory reading " + path;
        case E_FAIL:
        case WINCODEC_ERR_BADHEADER:
        case WINCODEC_ERR_BADIMAGE:
        case WINCODEC_ERR_FRAMEMISSING:
        case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
        case WINCODEC_ERR_BADSTREAMDATA:
            return damaged;
        case WINCODEC_ERR_STREAMREAD:
        case WINCODEC_ERR_STREAMNOTAVAILABLE:
            return damaged + ", cut short";
        default: {
            char code[16];
            std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
            return damaged + " (WIC error " + code + ")";
        }
    }
}

IWICImagingFactory* Factory(HRESULT* result) {
    // Created once for the process and kept: kmxhost reads its pictures on the one thread.
    static IWICImagingFactory* factory = nullptr;
    static HRESULT made = [] {
        const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        if (FAILED(started) && started != RPC_E_CHANGED_MODE) return started;
        return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory));
    }();
    *result = made;
    return factory;
}

// The formats of 16 bits a sample that the decoders give (PNG's grey, colour and colour with
// alpha): read as they are and rounded here, since the platform's converter truncates them.
bool WideLayoutOf(const WICPixelFormatGUID& format, WideLayout* layout) {
    static const struct {
        const GUID* format;
        WideLayout layout;
    } kWide[] = {
        {&GUID_WICPixelFormat16bppGray, {1, true}},  {&GUID_WICPixelFormat48bppRGB, {3, true}},
        {&GUID_WICPixelFormat48bppBGR, {3, false}},  {&GUID_WICPixelFormat64bppRGB, {4, true}},
        {&GUID_WICPixelFormat64bppRGBA, {4, true}},  {&GUID_WICPixelFormat64bppBGRA, {4, false}},
    };
    for (const auto& wide : kWide)
        if (IsEqualGUID(format, *wide.format)) {
            *layout = wide.layout;
            return true;
        }
    return false;
}

// A decoded picture's first frame, 24-bit blue-green-red, and its size.
class Decoded {
public:
    bool Open(const std::string& path, std::string* error) {
        if (!ReadWhole(path, &bytes_, error)) return false;
        if (!FormatOf(bytes_, &format_)) {
            *error = "cannot read " + path + ": not a PNG, JPEG or BMP picture";
            return false;
        }
        HRESULT result = S_OK;
        IWICImagingFactory* factory = Factory(&result);
        if (SUCCEEDED(result)) result = factory->CreateStream(stream_.Out());
        if (SUCCEEDED(result))
            result = stream_->InitializeFromMemory(bytes_.data(), static_cast<DWORD>(bytes_.size()));
        if (SUCCEEDED(result)) result = factory->CreateDecoder(*format_.container, nullptr, decoder_.Out());
        if (SUCCEEDED(result)) result = decoder_->Initialize(stream_.Get(), WICDecodeMetadataCacheOnDemand);
        if (SUCCEEDED(result)) result = decoder_->GetFrame(0, frame_.Out());
        if (SUCCEEDED(result)) result = frame_->GetSize(&width_, &height_);
        if (SUCCEEDED(result) && (width_ == 0 || height_ == 0)) result = WINCODEC_ERR_BADHEADER;
        // A size whose bytes a 32-bit process could never address is out of memory, not a
        // product that wraps round to a small buffer.
        if (SUCCEEDED(result) &&
            (width_ > kMaxSide || static_cast<uint64_t>(DibStride(static_cast<int>(width_))) * height_ > kMaxBytes))
            result = E_OUTOFMEMORY;
        if (FAILED(result)) *error = DecodeError(result, path, format_.name);
        return SUCCEEDED(result);
    }

    int Width() const { return static_cast<int>(width_); }
    int Height() const { return static_cast<int>(height_); }

    // The pixels into a bottom-up DIB of the same size, through a strip of rows at a time.
    // 16 bits a sample are read as they are and rounded; every other format converts to 32-bit
    // BGRA (palettes, grey and CMYK included), not all to 24-bit BGR, its alpha dropped, as
    // stb's reader dropped it.
    bool CopyTo(Picture* picture, const std::string& path, std::string* error) {
        WICPixelFormatGUID native = {};
        HRESULT result = frame_->GetPixelFormat(&native);
        WideLayout wide = {};
        const bool isWide = SUCCEEDED(result) && WideLayoutOf(native, &wide);
        Com<IWICBitmapSource> converted;
        if (SUCCEEDED(result) && !isWide)
            result = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame_.Get(), converted.Out());
        IWICBitmapSource* source = isWide ? frame_.Get() : converted.Get();
        const UINT rowBytes = (isWide ? 2 * wide.channels : 4) * width_;
        // Rows enough for a few megabytes, and one at least, so that its size fits 32 bits.
        const UINT stripRows = std::max(1u, std::min({kStripRows, height_, kStripBytes / rowBytes}));
        std::vector<uint8_t> strip;
        try {
            strip.resize(static_cast<size_t>(rowBytes) * stripRows);
        } catch (const std::bad_alloc&) {
            result = E_OUTOFMEMORY;
        }
        for (UINT top = 0; SUCCEEDED(result) && top < height_; top += stripRows) {
            const UINT rows = std::min(stripRows, height_ - top);
            const WICRect rect = {0, static_cast<INT>(top), static_cast<INT>(width_), static_cast<INT>(rows)};
            result = source->CopyPixels(&rect, rowBytes, rowBytes * rows, strip.data());
            for (UINT y = 0; SUCCEEDED(result) && y < rows; ++y) {
                const uint8_t* from = strip.data() + static_cast<size_t>(y) * rowBytes;
                uint8_t* to = picture->Pixel(0, static_cast<int>(top + y));
                if (isWide)
                    WideToBgr(from, width_, wide, to);
                else
                    for (UINT x = 0; x < width_; ++x, from += 4, to += 3) std::memcpy(to, from, 3);
            }
        }
        if (FAILED(result)) *error = DecodeError(result, path, format_.name);
        return SUCCEEDED(result);
    }

private:
    static constexpr UINT kMaxSide = 1u << 28;
    static constexpr UINT kStripRows = 64;
    static constexpr UINT kStripBytes = 1u << 24;
    static constexpr uint64_t kMaxBytes = 0x7FFFFFFF;
    std::vector<uint8_t> bytes_;
    Format format_ = {};
    Com<IWICStream> stream_;
    Com<IWICBitmapDecoder> decoder_;
    Com<IWICBitmapFrameDecode> frame_;
    UINT width_ = 0, height_ = 0;
};

}  // namespace

bool LoadPicture(const std::string& path, Picture* picture, std::string* error) {
    Decoded decoded;
    if (!decoded.Open(path, error)) return false;
    try {
        *picture = Picture();
        *picture = MakePicture(decoded.Width(), decoded.Height());
    } catch (const std::bad_alloc&) {
        *error = "out of memory reading " + path;
        return false;
    }
    return decoded.CopyTo(picture, path, error);
}

bool PictureSize(const std::string& path, int* width, int* height, std::string* error) {
    Decoded decoded;
    if (!decoded.Open(path, error)) return false;
    *width = decoded.Width();
    *height = decoded.Height();
    return true;
}

// stb's own deflate and its trial of every filter on every row made writing most of a large
// frame's time. One filter for all rows and zlib's fastest level, matching runs of bytes only,
// write it several times faster (docs/performance.md, "Pictures"); the files come out a little
// larger than stb's, still smaller than ffmpeg's. WIC's own PNG encoder was slower than either.
constexpr int kPngFilter = 1;  // Sub: the fastest of the five here, and the smallest at this level
constexpr int kZlibLevel = 1;

unsigned char* PngDeflate(unsigned char* data, int length, int* outLength, int) {
    z_stream stream = {};
    if (deflateInit2(&stream, kZlibLevel, Z_DEFLATED, MAX_WBITS, 8, Z_RLE) != Z_OK) return nullptr;
    const uLong bound = deflateBound(&stream, static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(bound));
    int done = Z_MEM_ERROR;
    if (out) {
        stream.next_in = data;
        stream.avail_in = static_cast<uInt>(length);
        stream.next_out = out;
        stream.avail_out = static_cast<uInt>(bound);
        done = deflate(&stream, Z_FINISH);
    }
    *outLength = static_cast<int>(stream.total_out);
    deflateEnd(&stream);
    if (done == Z_STREAM_END) return out;
    std::free(out);
    return nullptr;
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
        stbi_write_force_png_filter = kPngFilter;
        png = stbi_write_png_to_mem(rgb.data(), width * 3, width, height, 3, &bytes);
    } catch (const std::bad_alloc&) {
        return SaveResult::kOutOfMemory;
    }
    // stb gives no file of its own here: a null result is its allocation failing.
    if (!png) return SaveResult::kOutOfMemory;
    // A half-written PNG would pass for a frame: it is written whole or not at all.
    const bool written = WriteWholeFile(path, png, static_cast<size_t>(bytes));
    const int reason = errno;
    std::free(png);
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
