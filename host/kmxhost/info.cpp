// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost info: what a host learns of a module before it renders anything.
#include <cstdio>

#include "commands.h"
#include "module.h"

int RunInfo(const Arguments& arguments) {
    CommandLine line;
    if (!ParseArguments("info", arguments, {{"--module", true, false}}, 0, &line)) return kExitUsage;
    const std::string path = line.Value("--module", DefaultModulePath());

    LoadedModule module;
    std::string error;
    if (!module.Load(path, &error)) {
        Complain(error);
        return kExitFailed;
    }
    FilterInfo info = {};
    module.kmExpress(&info);

    std::printf("module         %s\n", path.c_str());
    std::printf("flags          0x%08lx\n", static_cast<unsigned long>(info.flags));
    std::printf("signature      \"%s\"\n", AnsiToUtf8(info.signature).c_str());
    std::printf("name           \"%s\"\n", AnsiToUtf8(info.name).c_str());
    std::printf("menuText       \"%s\"\n", AnsiToUtf8(info.menuText).c_str());
    std::printf("groupName      \"%s\"\n", AnsiToUtf8(info.groupName).c_str());
    std::printf("groupMenuText  \"%s\"\n", AnsiToUtf8(info.groupMenuText).c_str());
    std::printf("paramSize      %lu\n", static_cast<unsigned long>(info.paramSize));
    std::printf("reserved       %lu\n", static_cast<unsigned long>(info.reserved));
    std::printf("hostCode       %lu\n", static_cast<unsigned long>(info.hostCode));
    std::printf("helpContext    %d\n", module.kmGetInfo(0, 0, 3, nullptr));
    return 0;
}
