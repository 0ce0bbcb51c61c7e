// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// mirror.kmx as the tests load it: once per process, from beside the test program, with
// Kmx32.dll (the stand-in) found in the same folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "module/interface/records.h"

struct Mirror {
    HMODULE handle;
    int(WINAPI* kmAction)(int, ActionRecord*);
    int(WINAPI* kmExpress)(FilterInfo*);
    int(WINAPI* kmGetInfo)(int, int, int, void*);
    std::string path;
};

const Mirror& LoadedMirror();

// The host's message callback, recording every call for the tests.
struct MessageCall {
    int one, zero;
    std::string text;
    int zero2;
};
std::vector<MessageCall>& MessageCalls();
int WINAPI RecordMessage(int one, int zero, const char* text, int zero2);
