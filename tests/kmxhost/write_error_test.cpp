// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A failed write's Windows error, as kmxhost reports it: the C library's errno it becomes and
// the reason printed after "cannot write ...". Wine gives only a few of these codes; Windows
// gives the rest (a write to a closed pipe there is ERROR_NO_DATA), so each is in the table.
// The C library's words are those of Wine's msvcrt, where the tests run.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "host/kmxhost/render/raw_output.h"
#include "host/kmxhost/whole_file.h"

namespace {

static_assert(ERROR_NO_DATA == 232 && ERROR_HANDLE_DISK_FULL == 39 && ERROR_DISK_FULL == 112,
              "the codes Windows documents for a closed pipe and a full disk");

const char kPipeClosed[] = "the pipe was closed (the program reading it has ended)";

TEST(WriteError, EveryWindowsErrorHasItsErrnoAndReason) {
    struct Case {
        DWORD error;
        const char* name;
        int errnoValue;
        const char* reason;
    };
    const Case cases[] = {
        {ERROR_DISK_FULL, "ERROR_DISK_FULL", ENOSPC, "No space left on device"},
        {ERROR_HANDLE_DISK_FULL, "ERROR_HANDLE_DISK_FULL", ENOSPC, "No space left on device"},
        {ERROR_FILE_NOT_FOUND, "ERROR_FILE_NOT_FOUND", ENOENT, "No such file or directory"},
        {ERROR_PATH_NOT_FOUND, "ERROR_PATH_NOT_FOUND", ENOENT, "No such file or directory"},
        {ERROR_INVALID_NAME, "ERROR_INVALID_NAME", ENOENT, "No such file or directory"},
        {ERROR_BAD_PATHNAME, "ERROR_BAD_PATHNAME", ENOENT, "No such file or directory"},
        {ERROR_ACCESS_DENIED, "ERROR_ACCESS_DENIED", EACCES, "Permission denied"},
        {ERROR_SHARING_VIOLATION, "ERROR_SHARING_VIOLATION", EACCES, "Permission denied"},
        {ERROR_LOCK_VIOLATION, "ERROR_LOCK_VIOLATION", EACCES, "Permission denied"},
        {ERROR_WRITE_PROTECT, "ERROR_WRITE_PROTECT", EROFS, "Read-only file system"},
        {ERROR_NOT_ENOUGH_MEMORY, "ERROR_NOT_ENOUGH_MEMORY", ENOMEM, "Cannot allocate memory"},
        {ERROR_OUTOFMEMORY, "ERROR_OUTOFMEMORY", ENOMEM, "Cannot allocate memory"},
        {ERROR_BROKEN_PIPE, "ERROR_BROKEN_PIPE", EPIPE, kPipeClosed},
        {ERROR_NO_DATA, "ERROR_NO_DATA", EPIPE, kPipeClosed},
        {ERROR_PIPE_NOT_CONNECTED, "ERROR_PIPE_NOT_CONNECTED", EPIPE, kPipeClosed},
        {ERROR_INVALID_HANDLE, "ERROR_INVALID_HANDLE", EBADF, "it is closed"},
        // The rest are input/output errors: Wine's answer to a write past a file-size limit,
        // and WriteAll's own for a write that took nothing.
        {ERROR_GEN_FAILURE, "ERROR_GEN_FAILURE", EIO, "Input/output error"},
        {ERROR_WRITE_FAULT, "ERROR_WRITE_FAULT", EIO, "Input/output error"},
        {ERROR_INVALID_PARAMETER, "ERROR_INVALID_PARAMETER", EIO, "Input/output error"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrnoOfWriteError(c.error), c.errnoValue) << c.name << " (" << c.error << ")";
        EXPECT_EQ(OutputFailureReason(c.error), c.reason) << c.name << " (" << c.error << ")";
    }
}

// What the system itself gives for the writes a render meets, through the same mapping.
TEST(WriteError, RealWritesGiveTheirReason) {
    const uint8_t bytes[64] = {};
    uint64_t delivered = 0;

    HANDLE reader = nullptr, writer = nullptr;
    ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
    CloseHandle(reader);
    const DWORD closedPipe = WriteAll(writer, bytes, sizeof bytes, &delivered);
    CloseHandle(writer);
    EXPECT_EQ(ErrnoOfWriteError(closedPipe), EPIPE) << "Windows error " << closedPipe;
    EXPECT_EQ(OutputFailureReason(closedPipe), kPipeClosed);
    EXPECT_EQ(delivered, 0u);

    char folder[MAX_PATH] = {}, path[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
    ASSERT_NE(GetTempFileNameA(folder, "kmx", 0, path), 0u);
    HANDLE readOnly = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(readOnly, INVALID_HANDLE_VALUE) << path;
    const DWORD notForWriting = WriteAll(readOnly, bytes, sizeof bytes, &delivered);
    CloseHandle(readOnly);
    DeleteFileA(path);
    EXPECT_EQ(ErrnoOfWriteError(notForWriting), EACCES) << "Windows error " << notForWriting;

    const DWORD noHandle = WriteAll(INVALID_HANDLE_VALUE, bytes, sizeof bytes, &delivered);
    EXPECT_EQ(OutputFailureReason(noHandle), "it is closed") << "Windows error " << noHandle;

    EXPECT_EQ(WriteAll(GetStdHandle(STD_ERROR_HANDLE), bytes, 0, &delivered), DWORD{ERROR_SUCCESS});
}

}  // namespace
