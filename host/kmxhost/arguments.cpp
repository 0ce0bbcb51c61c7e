// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "commands.h"
#include "picture.h"
#include "whole_file.h"

bool ParseArguments(const char* command, const Arguments& arguments, const std::vector<OptionRule>& options,
                    size_t maxPositionals, CommandLine* parsed) {
    std::string error;
    if (ParseCommandLine(arguments, options, maxPositionals, parsed, &error)) return true;
    std::fprintf(stderr, "kmxhost %s: %s\n", command, error.c_str());
    return false;
}

void Complain(const std::string& text) { std::fprintf(stderr, "kmxhost: %s\n", text.c_str()); }

bool SourcePicture(const std::vector<std::string>& positionals, Picture* picture) {
    if (positionals.empty()) {
        *picture = BuiltinPicture();
        return true;
    }
    std::string error;
    if (LoadPicture(positionals[0], picture, &error)) return true;
    Complain(error);
    return false;
}

bool MakeFolders(const std::string& folder, std::string* error) {
    std::vector<std::string> levels;
    for (size_t slash = folder.find_first_of("\\/", 1); slash != std::string::npos;
         slash = folder.find_first_of("\\/", slash + 1))
        levels.push_back(folder.substr(0, slash));
    levels.push_back(folder);
    DWORD failure = ERROR_SUCCESS;
    for (const std::string& level : levels)
        if (!CreateDirectoryA(level.c_str(), nullptr)) failure = GetLastError();
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    // A file where a folder should be would otherwise show as a missing frame's path.
    for (const std::string& level : levels) {
        const DWORD kind = GetFileAttributesA(level.c_str());
        if (kind != INVALID_FILE_ATTRIBUTES && !(kind & FILE_ATTRIBUTE_DIRECTORY)) {
            *error = "cannot make the folder " + folder + ": " + (level == folder ? "it" : level) +
                     " is a file, not a folder";
            return false;
        }
    }
    *error = "cannot make the folder " + folder + ": " + std::strerror(ErrnoOfWriteError(failure));
    return false;
}

std::string AnsiToUtf8(const char* text) {
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(wideLength, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), wideLength);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    if (!utf8.empty()) utf8.pop_back();
    return utf8;
}
