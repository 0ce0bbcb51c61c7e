// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raw_frames.h"

#include <fcntl.h>
#include <io.h>

#include <cstdint>

namespace {

// A run holds a source and a destination frame, and the module its row tables besides.
constexpr uint64_t kLargestFrameBytes = uint64_t{1} << 30;

}  // namespace

BITMAPINFOHEADER RawLayout::Header() const {
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    // Negative height marks the top row as the first in memory, the order of the stream, so no row
    // has to be flipped.
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // Fits a DWORD because MakeRawLayout refuses anything above kLargestFrameBytes.
    header.biSizeImage = static_cast<DWORD>(BufferBytes());
    return header;
}

bool MakeRawLayout(int32_t width, int32_t height, RawLayout* layout, std::string* error) {
    // Rounds the row up to a multiple of 4: 5 pixels are 15 bytes, (15 + 3) & ~3 = 16. Done in 64
    // bits so that the size check sees the true product.
    const uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
    if (stride * static_cast<uint64_t>(height) > kLargestFrameBytes) {
        *error = "a " + std::to_string(width) + "x" + std::to_string(height) +
                 " frame is too large for one frame in memory";
        return false;
    }
    layout->width = width;
    layout->height = height;
    layout->rowBytes = static_cast<size_t>(width) * 3;
    layout->stride = static_cast<size_t>(stride);
    return true;
}

void MakeBinary(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

RawRead ReadRawFrame(std::FILE* stream, const RawLayout& layout, uint8_t* frame, size_t* got) {
    *got = 0;
    // Unpadded rows lie in memory as on the stream: one read for the whole frame.
    const bool packed = layout.rowBytes == layout.stride;
    // Padded rows are read one by one, each to its own stride: at width 5, 15 bytes are read and
    // the 16th is left alone.
    const size_t pieces = packed ? 1 : layout.height;
    const size_t pieceBytes = packed ? layout.FrameBytes() : layout.rowBytes;
    for (size_t i = 0; i < pieces; ++i) {
        size_t read = 0;
        while (read < pieceBytes) {
            const size_t n = std::fread(frame + i * layout.stride + read, 1, pieceBytes - read, stream);
            // A short read is not yet the end; only a read of nothing is.
            if (n == 0) break;
            read += n;
        }
        *got += read;
        if (read < pieceBytes) {
            if (std::ferror(stream)) return RawRead::kFailed;
            // *got sums all rows, so a stream that stops exactly between two rows is still kCut.
            return *got == 0 ? RawRead::kEnd : RawRead::kCut;
        }
    }
    return RawRead::kFrame;
}
