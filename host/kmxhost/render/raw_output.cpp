// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raw_output.h"

#include <cerrno>
#include <cstring>

#include "host/kmxhost/whole_file.h"

namespace {

// WriteFile takes a DWORD; huge frames go in pieces well below it.
constexpr size_t kLargestWrite = size_t{1} << 26;

}  // namespace

bool RawOutput::WriteThrough(const uint8_t* bytes, size_t size) {
    while (size > 0 && failure_ == ERROR_SUCCESS) {
        DWORD put = 0;
        if (!WriteFile(handle_, bytes, static_cast<DWORD>(size < kLargestWrite ? size : kLargestWrite), &put, nullptr))
            failure_ = GetLastError();
        else if (put == 0)
            failure_ = ERROR_WRITE_FAULT;
        bytes += put;
        size -= put;
        delivered_ += put;
    }
    return failure_ == ERROR_SUCCESS;
}

bool RawOutput::Flush() {
    if (buffer_.empty()) return failure_ == ERROR_SUCCESS;
    const bool written = WriteThrough(buffer_.data(), buffer_.size());
    buffer_.clear();
    return written;
}

bool RawOutput::Put(const uint8_t* bytes, size_t size) {
    if (failure_ != ERROR_SUCCESS) return false;
    if (buffer_.size() + size > buffer_.capacity() && !Flush()) return false;
    // A frame larger than the buffer goes out as it lies, with no copy.
    if (size >= buffer_.capacity()) return WriteThrough(bytes, size);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
}

bool RawOutput::WriteFrame(const RawLayout& layout, const uint8_t* frame) {
    if (layout.rowBytes == layout.stride) return Put(frame, layout.FrameBytes());
    for (int32_t row = 0; row < layout.height; ++row)
        if (!Put(frame + row * layout.stride, layout.rowBytes)) return false;
    return true;
}

std::string OutputFailureReason(DWORD error) {
    switch (ErrnoOfWriteError(error)) {
        case EPIPE:
            return "the pipe was closed (the program reading it has ended)";
        case EBADF:
            return "it is closed";
        default:
            return std::strerror(ErrnoOfWriteError(error));
    }
}
