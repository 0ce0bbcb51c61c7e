// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// A clip's frame turned upright, as its rotation tag asks players to show it: a phone stores
// its frames as the sensor reads them and tags the turn, and bands must run across the picture
// the user sees.
#include <cstddef>
#include <cstdint>

#define MIRROR_EXPORT extern "C" __attribute__((used, visibility("default")))

// Packed RGBA of width×height, turned `clockwise` degrees (0, 90, 180 or 270) into `upright`,
// which is height×width for a quarter turn. Any other angle copies the frame as it is.
MIRROR_EXPORT void mirror_rgba_rotate(const uint32_t* rgba, int32_t width, int32_t height, int32_t clockwise, uint32_t* upright) {
    const ptrdiff_t w = width, h = height;
    switch (clockwise) {
        case 90:  // upright (u, v) shows coded (v, h-1-u); upright rows are h long
            for (ptrdiff_t v = 0; v < w; ++v)
                for (ptrdiff_t u = 0; u < h; ++u) upright[v * h + u] = rgba[(h - 1 - u) * w + v];
            break;
        case 180:
            for (ptrdiff_t i = 0, n = w * h; i < n; ++i) upright[i] = rgba[n - 1 - i];
            break;
        case 270:  // upright (u, v) shows coded (w-1-v, u)
            for (ptrdiff_t v = 0; v < w; ++v)
                for (ptrdiff_t u = 0; u < h; ++u) upright[v * h + u] = rgba[u * w + (w - 1 - v)];
            break;
        default:
            for (ptrdiff_t i = 0, n = w * h; i < n; ++i) upright[i] = rgba[i];
    }
}
