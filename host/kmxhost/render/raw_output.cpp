// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "raw_output.h"

#include <cerrno>
#include <cstring>

#include "host/kmxhost/whole_file.h"

// Gathers frame bytes in a buffer and sends them to a handle in larger writes. WriteFrame passes
// Put the rows without their padding, Put calls Flush when the next piece would not fit, and the
// writing itself happens here. The first failure stays in failure_ and blocks later writes, so its
// reason can still be asked for afterwards. The caller needs a last Flush, or the buffered tail is
// not written.
bool RawOutput::WriteThrough(const uint8_t* bytes, size_t size) {
    if (failure_ == ERROR_SUCCESS) failure_ = WriteAll(handle_, bytes, size, &delivered_);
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
    // Flushing first keeps the bytes in order and the insert below within the capacity.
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
