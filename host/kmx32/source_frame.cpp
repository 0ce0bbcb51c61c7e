// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The source frame of the preview dialog. The host program registers its picture before it
// has a module configured; without one the dialog shows a test card.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/kmx32/kmx32_host.h"
#include "viewer.h"

namespace {

// Holds the one source picture and draws pictures into the dialog's windows. An empty g_bits means
// that none is registered, and the next SourceHeader or SourceBits call then builds the test card
// in the same two variables. Setting or refusing a picture changes g_bits, so a pointer from
// SourceBits, such as the one PreparePreview stores in its record, is good only until then.
BITMAPINFOHEADER g_header = {};
std::vector<uint8_t> g_bits;

// Rows are padded to a multiple of four bytes, as a DIB requires: 5 pixels take 15 bytes, so the
// stride is 16.
size_t StrideOf(const BITMAPINFOHEADER& header) { return (static_cast<size_t>(header.biWidth) * 3 + 3) & ~size_t{3}; }

// Colour bars over a grey ramp, with a diagonal, so that either band direction shows.
void MakeTestCard() {
    const int width = 160, height = 120;
    g_header = {};
    g_header.biSize = sizeof g_header;
    g_header.biWidth = width;
    g_header.biHeight = height;
    g_header.biPlanes = 1;
    g_header.biBitCount = 24;
    g_header.biCompression = BI_RGB;
    g_bits.assign(StrideOf(g_header) * height, 0);
    static const uint8_t kBars[7][3] = {{235, 235, 235}, {16, 235, 235}, {235, 235, 16}, {16, 235, 16},
                                        {235, 16, 235},  {16, 16, 235},  {235, 16, 16}};
    for (int y = 0; y < height; ++y) {
        // The first row in memory is the bottom line, so y = 0, the top of the card, goes to row
        // 119.
        uint8_t* row = g_bits.data() + (height - 1 - y) * StrideOf(g_header);
        for (int x = 0; x < width; ++x) {
            uint8_t* pixel = row + 3 * x;
            if (std::abs(x - y * width / height) < 2) {
                std::fill_n(pixel, 3, uint8_t{0});
            } else if (y < height * 2 / 3) {
                std::copy_n(kBars[x * 7 / width], 3, pixel);
            } else {
                std::fill_n(pixel, 3, static_cast<uint8_t>(x * 255 / width));
            }
        }
    }
}

}  // namespace

extern "C" int WINAPI kmx32SetPreviewSource(const BITMAPINFOHEADER* header, const uint8_t* bits) {
    // A top-down DIB, with its negative height, is refused too, so PreparePreview can size its
    // buffer from the height without abs.
    if (!header || !bits || header->biBitCount != 24 || header->biWidth <= 0 || header->biHeight <= 0) {
        g_header = {};
        g_bits.clear();
        return 0;
    }
    g_header = *header;
    g_bits.assign(bits, bits + StrideOf(g_header) * g_header.biHeight);
    return 1;
}

const BITMAPINFOHEADER* SourceHeader() {
    if (g_bits.empty()) MakeTestCard();
    return &g_header;
}

const uint8_t* SourceBits() {
    if (g_bits.empty()) MakeTestCard();
    return g_bits.data();
}

void PaintFrame(HWND window, HDC dc, const BITMAPINFOHEADER* header, const uint8_t* bits) {
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (!header || !bits || header->biWidth <= 0 || header->biHeight == 0) return;
    const int width = header->biWidth, height = std::abs(header->biHeight);
    const int areaWidth = client.right, areaHeight = client.bottom;
    // Fits to the width first, then to the height if that is too tall: 160x120 in a 200x100 window
    // gives 200x150, so it becomes 133x100 with 33 black pixels on the left.
    int drawWidth = areaWidth, drawHeight = areaWidth * height / width;
    if (drawHeight > areaHeight) {
        drawHeight = areaHeight;
        drawWidth = areaHeight * width / height;
    }
    BITMAPINFO info = {};
    info.bmiHeader = *header;
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, (areaWidth - drawWidth) / 2, (areaHeight - drawHeight) / 2, drawWidth, drawHeight, 0, 0,
                  width, height, bits, &info, DIB_RGB_COLORS, SRCCOPY);
}
