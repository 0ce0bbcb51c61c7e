// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "module.h"

namespace {

// GetProcAddress hands out a generic function pointer; the export's own type is ours to know.
template <typename Function>
Function Export(HMODULE module, const char* name) {
    // A missing export stays null through both casts, which Load relies on.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

LoadedModule::~LoadedModule() {
    if (handle) FreeLibrary(handle);
}

bool LoadedModule::Load(const std::string& path, std::string* error) {
    handle = LoadLibraryA(path.c_str());
    if (!handle) {
        *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    kmAction = Export<ActionFn>(handle, "kmAction");
    kmExpress = Export<ExpressFn>(handle, "kmExpress");
    kmGetInfo = Export<GetInfoFn>(handle, "kmGetInfo");
    // handle stays set on this failure, so the destructor still frees the library.
    if (!kmAction || !kmExpress || !kmGetInfo) {
        *error = path + " does not export kmAction, kmExpress and kmGetInfo";
        return false;
    }
    return true;
}

std::string DefaultModulePath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    const size_t slash = folder.find_last_of("\\/");
    // The slash is kept: "C:\tools\kmxhost.exe" gives "C:\tools\mirror.kmx". With no slash in the
    // path, or an empty path after a failed call, the bare name mirror.kmx is left, which
    // LoadLibraryA looks up in its search order.
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    return folder + "mirror.kmx";
}
