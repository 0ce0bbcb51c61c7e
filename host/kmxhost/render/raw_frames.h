// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Raw frames as ffmpeg's rawvideo bgr24 lays them out: rows top-down, 3 bytes a pixel, no
// padding between rows. The host keeps each as a top-down DIB (negative height), its rows
// padded to 4 bytes, and moves the rows in and out as they are.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

struct RawLayout {
    int32_t width = 0, height = 0;
    size_t rowBytes = 0;  // on the stream
    size_t stride = 0;    // in memory
    size_t FrameBytes() const { return rowBytes * height; }
    size_t BufferBytes() const { return stride * height; }
    // The top-down header that kmAction reads.
    BITMAPINFOHEADER Header() const;
};

// False with a reason when one frame of that size could not be held in memory at all.
bool MakeRawLayout(int32_t width, int32_t height, RawLayout* layout, std::string* error);

// Standard input and output carry bytes, not text.
void MakeBinary(std::FILE* stream);

enum class RawRead { kFrame, kEnd, kCut, kFailed };
// A whole frame, or kEnd when the stream ends before its first byte; kCut when it ends inside
// the frame (got says how far); kFailed on a read error.
RawRead ReadRawFrame(std::FILE* stream, const RawLayout& layout, uint8_t* frame, size_t* got);
