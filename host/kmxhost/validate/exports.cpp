// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The module's PE tables, read from the file before it is loaded, then the load itself.
#include <algorithm>
#include <cctype>

#include "validate.h"

namespace {

const char* const kHostLibraryFunctions[] = {
    "kmx32FindKey",  "kmx32DupKeySeq",  "kmx32FreeKeySeq", "KeyBlocksEqual", "RenderSampleClip",
    "kmx32CloseTimer", "kmx32OpenTimer", "InitSpinBox",     "InitTrackBar",   "HostViewerProc",
};

// DLLs every Windows has; anything else (a compiler's runtime DLL, say) a host will not have.
const char* const kSystemDlls[] = {
    "kernel32.dll", "user32.dll", "gdi32.dll",  "comctl32.dll", "msvcrt.dll",  "advapi32.dll",
    "shell32.dll",  "ole32.dll",  "oleaut32.dll", "comdlg32.dll", "winmm.dll", "version.dll",
    "ntdll.dll",    "shlwapi.dll", "uxtheme.dll", "ucrtbase.dll",
};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExportList(const PeFile& file) {
    std::string list;
    for (const PeExport& e : file.exports)
        list += (list.empty() ? "" : ", ") + (e.name.empty() ? "(by ordinal)" : e.name) + " @" + std::to_string(e.ordinal);
    return list.empty() ? "none" : list;
}

}  // namespace

void CheckPeTables(ModuleUnderTest* m, Report* report) {
    std::string error;
    const bool read = ReadPeFile(m->path, &m->file, &error);
    report->Check("file: a well-formed PE file", read, error);
    if (!read) return;
    const PeFile& file = m->file;
    report->Check("file: a 32-bit DLL for i386 (PE32)", file.dll && file.pe32 && file.machine == IMAGE_FILE_MACHINE_I386,
                  Format("machine 0x%x, %s, %s", file.machine, file.pe32 ? "PE32" : "not PE32", file.dll ? "DLL" : "not a DLL"));

    const std::vector<std::pair<std::string, uint32_t>> wanted = {{"kmAction", 1}, {"kmExpress", 2}, {"kmGetInfo", 3}};
    bool exact = file.exports.size() == wanted.size();
    for (const auto& [name, ordinal] : wanted)
        exact = exact && std::any_of(file.exports.begin(), file.exports.end(),
                                     [&](const PeExport& e) { return e.name == name && e.ordinal == ordinal; });
    report->Check("exports: exactly kmAction @1, kmExpress @2, kmGetInfo @3, by undecorated name", exact,
                  "the module exports " + ExportList(file));
    report->Check("exports: the export directory names the file", Lower(file.exportName) == Lower(BaseName(m->path)),
                  "it names \"" + file.exportName + "\"");

    bool systemOnly = true, hostFunctionsOnly = true;
    std::string strangers, unknown;
    for (const PeImportedDll& dll : file.imports) {
        const std::string name = Lower(dll.dll);
        if (name == "kmx32.dll") {
            for (const PeImport& function : dll.functions) {
                const bool known = std::any_of(std::begin(kHostLibraryFunctions), std::end(kHostLibraryFunctions),
                                               [&](const char* f) { return function.name == f; });
                if (!known) {
                    hostFunctionsOnly = false;
                    unknown += (unknown.empty() ? "" : ", ") +
                               (function.name.empty() ? "ordinal " + std::to_string(function.ordinal) : function.name);
                }
            }
            continue;
        }
        const bool system = name.rfind("api-ms-win-", 0) == 0 ||
                            std::any_of(std::begin(kSystemDlls), std::end(kSystemDlls), [&](const char* d) { return name == d; });
        if (!system) {
            systemOnly = false;
            strangers += (strangers.empty() ? "" : ", ") + dll.dll;
        }
    }
    report->Check("imports: only system DLLs and Kmx32.dll", systemOnly, "also " + strangers);
    report->Check("imports: from Kmx32.dll only host library functions, by undecorated name", hostFunctionsOnly,
                  "unknown: " + unknown);

    const bool loaded = m->module.Load(m->path, &error);
    report->Check("load: LoadLibrary succeeds and kmAction, kmExpress, kmGetInfo are found by name", loaded, error);
    if (!loaded) {
        if (m->module.handle) FreeLibrary(m->module.handle);
        m->module.handle = nullptr;
        return;
    }
    m->blocks = std::make_unique<BlockWatch>(m->module.handle);
    m->capture = std::make_unique<CallbackCapture>(m->module.handle);
    report->Check("load: the module takes its global blocks through GlobalAlloc and GlobalFree, which the host can count",
                  m->blocks->WatchesGlobalBlocks());
}
