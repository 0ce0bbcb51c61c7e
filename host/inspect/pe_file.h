// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The export and import tables of a PE file, read from the file itself rather than from a
// loaded image, so that a module can be judged before the system runs any of its code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PeExport {
    std::string name;   // empty for an export by ordinal alone
    uint32_t ordinal;
};

struct PeImport {
    std::string name;   // empty for an import by ordinal
    uint32_t ordinal;   // for an import by ordinal
};

struct PeImportedDll {
    std::string dll;
    std::vector<PeImport> functions;
};

struct PeFile {
    uint16_t machine = 0;
    bool pe32 = false;         // optional header magic 0x10B
    bool dll = false;          // IMAGE_FILE_DLL
    std::string exportName;    // the export directory's name for the library
    std::vector<PeExport> exports;
    std::vector<PeImportedDll> imports;
};

// False with a reason in error when the file cannot be read or is no well-formed PE file.
// Every offset is checked against the file, so a damaged file is refused, not followed.
bool ReadPeFile(const std::string& path, PeFile* file, std::string* error);
