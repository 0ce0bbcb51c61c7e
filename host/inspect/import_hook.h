// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Replaces one imported function of a loaded module by patching its import address table:
// the module's own calls then reach the replacement, everybody else's the original.
#pragma once

#include <windows.h>

class ImportHook {
public:
    ImportHook() = default;
    // Hooks dll!function as the module imports it; Active() is false when it does not.
    ImportHook(HMODULE module, const char* dll, const char* function, void* replacement);
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;
    ~ImportHook();  // puts the original back

    bool Active() const { return slot_ != nullptr; }
    void* Original() const { return original_; }

private:
    void** slot_ = nullptr;
    void* original_ = nullptr;
};

// The import address table slot of dll!function in a loaded module, or null.
void** FindImportSlot(HMODULE module, const char* dll, const char* function);
