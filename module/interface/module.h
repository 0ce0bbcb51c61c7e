// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The module's own state, written once at process attach, and its three exports.
#pragma once

#include <windows.h>

#include "module/interface/records.h"

extern HINSTANCE g_moduleHandle;    // loads every string of the module
extern FilterInfo g_filterTable[1]; // the descriptor table handed out by kmExpress

enum StringId : UINT {
    kStringOutOfMemory = 2,
    kStringPictureTooLarge = 3,
    kStringHelpFile = 4,
    kStringSignature = 300,
    kStringName = 310,
    kStringGroupName = 320,
    kStringSizeRange = 330,
    kStringMenuText = 360,
    kStringGroupMenuText = 370,
};

constexpr int kHelpContext = 26;

// Loads a string of the module's table in the ANSI code page and hands it to the host.
void ShowModuleString(MessageProc messageProc, UINT id);

extern "C" {
int WINAPI kmAction(int reserved, ActionRecord* record);
int WINAPI kmExpress(FilterInfo* destination);
int WINAPI kmGetInfo(int unused1, int unused2, int infoType, void* record);
}
