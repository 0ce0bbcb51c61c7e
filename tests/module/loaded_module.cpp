// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "loaded_module.h"

#include <gtest/gtest.h>

namespace {

template <typename Function>
Function Export(HMODULE module, const char* name) {
    // The step through void* converts between unrelated function pointer types without a compiler
    // warning. A name the module doesn't export gives a null pointer here.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

Mirror Load() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // Keeps the final backslash, so the file name can be appended directly: "C:\t\a.exe" has it at
    // index 4 and is cut to the 5 characters "C:\t\".
    folder.resize(folder.find_last_of('\\') + 1);
    Mirror mirror = {};
    mirror.path = folder + "mirror.kmx";
    mirror.handle = LoadLibraryA(mirror.path.c_str());
    if (!mirror.handle) {
        ADD_FAILURE() << "cannot load " << mirror.path << ": error " << GetLastError();
        // ADD_FAILURE only records the failure and goes on, so the process is ended here, before
        // exports are looked up through a null handle.
        std::abort();
    }
    mirror.kmAction = Export<decltype(mirror.kmAction)>(mirror.handle, "kmAction");
    mirror.kmExpress = Export<decltype(mirror.kmExpress)>(mirror.handle, "kmExpress");
    mirror.kmGetInfo = Export<decltype(mirror.kmGetInfo)>(mirror.handle, "kmGetInfo");
    return mirror;
}

}  // namespace

const Mirror& LoadedMirror() {
    // The local static runs Load on the first call only; later calls return the same object.
    static const Mirror mirror = Load();
    return mirror;
}

std::vector<MessageCall>& MessageCalls() {
    static std::vector<MessageCall> calls;
    return calls;
}

int WINAPI RecordMessage(int one, int zero, const char* text, int zero2) {
    // A std::string can't be built from a null pointer, so null text is recorded as "(null)".
    MessageCalls().push_back({one, zero, text ? text : "(null)", zero2});
    return 1;
}
