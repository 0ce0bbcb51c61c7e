// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Limited-range YUV 4:2:0 to RGBA and back for the page's clips, with the clip's own matrix both
// ways, so that a clip's colours come out as they went in; the browser's own conversion would
// pick its matrix by rules of its own. In the engine's module because JavaScript took 30 ms a
// 1080p frame for it.
#include <cstddef>
#include <cstdint>

#define MIRROR_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace {

// Coefficients in 16-bit fixed point, rounded once from the matrix's Kr and Kb: integer
// arithmetic gives the same bytes in both modules and lets the compiler vectorise the loops
// (in doubles a 1080p frame took 13 ms one way and 24 ms the other).
struct Matrix {
    int32_t y, rv, gu, gv, bu;  // YUV -> RGB: luma scale and the chroma terms
    int32_t yr, yg, yb;         // RGB -> Y
    int32_t ur, ug, ub;         // RGB -> U
    int32_t vr, vg, vb;         // RGB -> V
};

constexpr int32_t Fixed(double x) { return static_cast<int32_t>(x * 65536.0 + (x < 0 ? -0.5 : 0.5)); }

// 0: BT.601, 1: BT.709.
Matrix MatrixFor(int32_t which) {
    const double kr = which == 1 ? 0.2126 : 0.299, kb = which == 1 ? 0.0722 : 0.114, kg = 1 - kr - kb;
    const double toFull = 255.0 / 219.0, chromaToFull = 255.0 / 224.0, toLimited = 219.0 / 255.0, chromaToLimited = 224.0 / 255.0;
    return {Fixed(toFull), Fixed(chromaToFull * 2 * (1 - kr)), Fixed(chromaToFull * 2 * kb * (1 - kb) / kg),
            Fixed(chromaToFull * 2 * kr * (1 - kr) / kg), Fixed(chromaToFull * 2 * (1 - kb)),
            Fixed(toLimited * kr), Fixed(toLimited * kg), Fixed(toLimited * kb),
            Fixed(chromaToLimited * -kr / (2 * (1 - kb))), Fixed(chromaToLimited * -kg / (2 * (1 - kb))), Fixed(chromaToLimited * 0.5),
            Fixed(chromaToLimited * 0.5), Fixed(chromaToLimited * -kg / (2 * (1 - kr))), Fixed(chromaToLimited * -kb / (2 * (1 - kr)))};
}

// A 16.16 value, rounded half up, into 0..255.
inline uint8_t Clamp(int32_t fixed) {
    const int32_t x = (fixed + 32768) >> 16;
    return static_cast<uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x);
}

}  // namespace

// Chroma samples `chromaStep` bytes apart: 1 for I420's planes, 2 for NV12's interleaved one.
MIRROR_EXPORT void mirror_yuv_to_rgba(const uint8_t* y, int32_t yStride, const uint8_t* u, int32_t uStride, const uint8_t* v,
                                      int32_t vStride, int32_t chromaStep, int32_t width, int32_t height, int32_t matrix,
                                      uint8_t* rgba) {
    const Matrix c = MatrixFor(matrix);
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* yRow = y + static_cast<ptrdiff_t>(row) * yStride;
        const uint8_t* uRow = u + static_cast<ptrdiff_t>(row >> 1) * uStride;
        const uint8_t* vRow = v + static_cast<ptrdiff_t>(row >> 1) * vStride;
        uint8_t* out = rgba + static_cast<ptrdiff_t>(row) * width * 4;
        // The chroma terms once for the two pixels that share them.
        for (int32_t x = 0; x < width; x += 2) {
            const ptrdiff_t cx = static_cast<ptrdiff_t>(x >> 1) * chromaStep;
            const int32_t pb = uRow[cx] - 128, pr = vRow[cx] - 128;
            const int32_t red = c.rv * pr, green = -c.gu * pb - c.gv * pr, blue = c.bu * pb;
            const int32_t pixels = x + 1 < width ? 2 : 1;
            for (int32_t k = 0; k < pixels; ++k, out += 4) {
                const int32_t luma = (yRow[x + k] - 16) * c.y;
                out[0] = Clamp(luma + red);
                out[1] = Clamp(luma + green);
                out[2] = Clamp(luma + blue);
                out[3] = 255;
            }
        }
    }
}

// Packed I420: Y, then U, then V, chroma of ⌈w/2⌉×⌈h/2⌉, each chroma sample from the mean of
// its pixels (a block cut short at an odd edge counts its pixels as often as makes four).
MIRROR_EXPORT void mirror_rgba_to_i420(const uint8_t* rgba, int32_t width, int32_t height, int32_t matrix, uint8_t* i420) {
    const Matrix c = MatrixFor(matrix);
    const int32_t cw = (width + 1) >> 1, ch = (height + 1) >> 1;
    uint8_t* const uPlane = i420 + static_cast<ptrdiff_t>(width) * height;
    uint8_t* const vPlane = uPlane + static_cast<ptrdiff_t>(cw) * ch;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* in = rgba + static_cast<ptrdiff_t>(row) * width * 4;
        uint8_t* yRow = i420 + static_cast<ptrdiff_t>(row) * width;
        for (int32_t x = 0; x < width; ++x, in += 4)
            yRow[x] = static_cast<uint8_t>(16 + ((c.yr * in[0] + c.yg * in[1] + c.yb * in[2] + 32768) >> 16));
    }
    for (int32_t cy = 0; cy < ch; ++cy) {
        const int32_t top = 2 * cy, bottom = top + 1 < height ? top + 1 : top;
        const uint8_t* upper = rgba + static_cast<ptrdiff_t>(top) * width * 4;
        const uint8_t* lower = rgba + static_cast<ptrdiff_t>(bottom) * width * 4;
        for (int32_t cx = 0; cx < cw; ++cx) {
            const ptrdiff_t left = static_cast<ptrdiff_t>(2 * cx) * 4, right = 2 * cx + 1 < width ? left + 4 : left;
            const int32_t r = upper[left] + upper[right] + lower[left] + lower[right];
            const int32_t g = upper[left + 1] + upper[right + 1] + lower[left + 1] + lower[right + 1];
            const int32_t b = upper[left + 2] + upper[right + 2] + lower[left + 2] + lower[right + 2];
            // Sums of four pixels: two more bits to shift out.
            uPlane[static_cast<ptrdiff_t>(cy) * cw + cx] = static_cast<uint8_t>(128 + ((c.ur * r + c.ug * g + c.ub * b + 131072) >> 18));
            vPlane[static_cast<ptrdiff_t>(cy) * cw + cx] = static_cast<uint8_t>(128 + ((c.vr * r + c.vg * g + c.vb * b + 131072) >> 18));
        }
    }
}
