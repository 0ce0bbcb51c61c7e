// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Files written whole or not at all: the bytes go to a partial name beside the file, reach the
// disk, and only then take the file's name. No kill, full disk or power cut leaves a cut file
// under the file's own name; at worst a PATH.partial is left, which the next run can remove.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The name a file has while it is written: PATH.partial.
std::string PartialPath(const std::string& path);
// True when name is a partial name; then *whole is the name of the file it was to become.
bool IsPartialName(const std::string& name, std::string* whole);

// False with errno set to the system's reason; no partial file is then left behind.
bool WriteWholeFile(const std::string& path, const void* bytes, size_t size);

// Writes all `size` bytes to `handle` (a file or a pipe), in pieces a WriteFile takes. The
// system's error of the first write that failed, or ERROR_SUCCESS; *delivered counts the bytes
// that went out either way. A disk that fills up takes part of a write first; the write of
// the rest gives the reason.
DWORD WriteAll(HANDLE handle, const void* bytes, size_t size, uint64_t* delivered);

// The C library's errno for a Windows error of a file or pipe write. Wine's C library says
// "Invalid argument" for a write the disk took only part of, and fclose there answers 0 after
// its last flush failed on a full disk, so writes go through the system calls instead.
int ErrnoOfWriteError(DWORD error);
