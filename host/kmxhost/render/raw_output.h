// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Raw frames to standard output through the system's own writes, gathered into large ones as a
// stream's buffer would gather them, so that a failed write keeps the system's own reason (see
// ErrnoOfWriteError: Wine's C library loses it).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "raw_frames.h"

class RawOutput {
public:
    RawOutput(HANDLE handle, size_t bufferBytes) : handle_(handle) { buffer_.reserve(bufferBytes); }

    // A frame's rows without their padding; false once any write has failed.
    bool WriteFrame(const RawLayout& layout, const uint8_t* frame);
    bool Flush();

    // The bytes the system has taken: the frames written whole are this over a frame's bytes.
    uint64_t Delivered() const { return delivered_; }
    // The Windows error of the first failed write, ERROR_SUCCESS while none failed.
    DWORD Failure() const { return failure_; }

private:
    bool Put(const uint8_t* bytes, size_t size);
    bool WriteThrough(const uint8_t* bytes, size_t size);

    HANDLE handle_;
    std::vector<uint8_t> buffer_;
    uint64_t delivered_ = 0;
    DWORD failure_ = ERROR_SUCCESS;
};

// The reason for a failed write to standard output, in words: a pipe whose reader has gone,
// a closed output, or the C library's words for the rest (a full disk, say).
std::string OutputFailureReason(DWORD error);
