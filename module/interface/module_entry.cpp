// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The module entry: at process attach, store the handle and fill the descriptor.
#include <cstring>

#include "module/interface/module.h"

HINSTANCE g_moduleHandle = nullptr;
FilterInfo g_filterTable[1] = {};

namespace {

// Strings go through a 64-byte buffer, then into their field cut to fit with its zero.
void LoadField(UINT id, char* field, size_t fieldBytes) {
    char text[64] = {};
    LoadStringA(g_moduleHandle, id, text, sizeof text);
    const size_t length = strnlen(text, fieldBytes - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

void FillDescriptor(FilterInfo* info) {
    info->flags = 0x00040000;
    LoadField(kStringSignature, info->signature, sizeof info->signature);
    LoadField(kStringName, info->name, sizeof info->name);
    LoadField(kStringMenuText, info->menuText, sizeof info->menuText);
    LoadField(kStringGroupName, info->groupName, sizeof info->groupName);
    LoadField(kStringGroupMenuText, info->groupMenuText, sizeof info->groupMenuText);
    info->paramSize = sizeof(ParamBlock);
    info->reserved = 0;
    info->hostCode = 13;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_moduleHandle = module;
        FillDescriptor(&g_filterTable[0]);
    }
    return TRUE;
}

void ShowModuleString(MessageProc messageProc, UINT id) {
    char text[128] = {};
    LoadStringA(g_moduleHandle, id, text, sizeof text);
    if (messageProc) messageProc(1, 0, text, 0);
}
