// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A .kmx module loaded by path, with its three exports.
#pragma once

#include <windows.h>

#include <string>

#include "module/interface/records.h"

struct LoadedModule {
    using ActionFn = int(WINAPI*)(int, ActionRecord*);
    using ExpressFn = int(WINAPI*)(FilterInfo*);
    using GetInfoFn = int(WINAPI*)(int, int, int, void*);

    HMODULE handle = nullptr;
    ActionFn kmAction = nullptr;
    ExpressFn kmExpress = nullptr;
    GetInfoFn kmGetInfo = nullptr;

    LoadedModule() = default;
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;
    ~LoadedModule();

    // False with a message in error when the file cannot be loaded or lacks an export.
    bool Load(const std::string& path, std::string* error);
};

// mirror.kmx beside the running program.
std::string DefaultModulePath();
