// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "file.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReadKeyFile(const std::string& path, KeyFile* file, std::string* error, bool* missing) {
    if (missing) *missing = false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *error = "cannot read " + path + ": it is a folder";
        return false;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        if (missing && errno == ENOENT) {
            *missing = true;
            *file = KeyFile();
            return true;
        }
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, got);
    const bool failed = std::ferror(in) != 0;
    const int reason = errno;
    std::fclose(in);
    if (failed) {
        *error = "cannot read " + path + ": " + std::strerror(reason);
        return false;
    }
    if (!ParseKeyFile(text, file, error) || !CheckKeyTimes(file->keys, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// Beside the file first, then over it: a failed write leaves the old keys in place.
bool WriteKeyFile(const std::string& path, const KeyFile& file, const std::vector<KeyFrame>& keys,
                  std::string* error) {
    const std::string written = path + ".new";
    const std::string text = FormatKeyFile(file, keys);
    std::FILE* out = std::fopen(written.c_str(), "wb");
    bool done = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out) done = std::fclose(out) == 0 && done;
    std::string reason = done ? "" : std::strerror(errno);
    if (done && !MoveFileExA(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        done = false;
        reason = "cannot replace it (Windows error " + std::to_string(GetLastError()) + ")";
    }
    if (!done) {
        DeleteFileA(written.c_str());
        *error = "cannot write " + path + ": " + reason;
    }
    return done;
}
