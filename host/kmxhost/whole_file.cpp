// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "whole_file.h"

#include <cerrno>

namespace {

const char kPartialSuffix[] = ".partial";
// Less the terminating null: 8 characters.
constexpr size_t kSuffixLength = sizeof kPartialSuffix - 1;

// WriteFile takes a DWORD; large frames go in pieces well below it.
constexpr size_t kLargestWrite = size_t{1} << 26;

}  // namespace

std::string PartialPath(const std::string& path) { return path + kPartialSuffix; }

// A bare ".partial" is refused, since it would leave an empty name. "a.bin.partial" gives "a.bin";
// on false *whole is left as it was.
bool IsPartialName(const std::string& name, std::string* whole) {
    if (name.size() <= kSuffixLength || name.compare(name.size() - kSuffixLength, kSuffixLength, kPartialSuffix) != 0)
        return false;
    *whole = name.substr(0, name.size() - kSuffixLength);
    return true;
}

// Adds to *delivered without resetting it, so the caller starts it at 0. A size of 0 writes
// nothing and succeeds.
DWORD WriteAll(HANDLE handle, const void* bytes, size_t size, uint64_t* delivered) {
    const auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        DWORD put = 0;
        // A piece is at most 67,108,864 bytes: 150,000,000 go as two of those and one of
        // 15,782,272, if each is taken whole.
        if (!WriteFile(handle, at, static_cast<DWORD>(size < kLargestWrite ? size : kLargestWrite), &put, nullptr))
            return GetLastError();
        // A success that took no bytes would otherwise repeat this loop forever.
        if (put == 0) return ERROR_WRITE_FAULT;
        at += put;
        size -= put;
        *delivered += put;
    }
    return ERROR_SUCCESS;
}

int ErrnoOfWriteError(DWORD error) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_PIPE_NOT_CONNECTED:
            return EPIPE;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        default:
            // Wine gives ERROR_GEN_FAILURE for a write past a file-size limit, among others.
            return EIO;
    }
}

bool WriteWholeFile(const std::string& path, const void* bytes, size_t size) {
    const std::string partial = PartialPath(path);
    // Share mode 0 keeps others from opening the partial file meanwhile; CREATE_ALWAYS empties one
    // left by an earlier run.
    HANDLE file = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = ErrnoOfWriteError(GetLastError());
        return false;
    }
    uint64_t written = 0;
    DWORD failure = WriteAll(file, bytes, size, &written);
    // On the disk before the rename: otherwise a power cut may leave the name on empty blocks.
    if (failure == ERROR_SUCCESS && !FlushFileBuffers(file)) failure = GetLastError();
    // The handle is closed whatever failed before, and ahead of the rename, which an open handle
    // without delete sharing would block. An earlier error is kept over one from closing.
    if (!CloseHandle(file) && failure == ERROR_SUCCESS) failure = GetLastError();
    if (failure == ERROR_SUCCESS && !MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
        failure = GetLastError();
    if (failure == ERROR_SUCCESS) return true;
    // failure already holds the reason, so an error from this delete cannot replace it.
    DeleteFileA(partial.c_str());
    errno = ErrnoOfWriteError(failure);
    return false;
}
