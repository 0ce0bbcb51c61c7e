// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost validate: a conformance run for any .kmx module. Each group of checks takes the
// module as a host sees it and prints one line per check; the mirror group adds what
// mirror.kmx in particular must give.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "host/kmxhost/module.h"
#include "inspect/block_watch.h"
#include "inspect/callback_capture.h"
#include "inspect/pe_file.h"

// One line per check: "  ok    name" or "  FAIL  name: detail".
class Report {
public:
    void Check(const std::string& name, bool ok, const std::string& detail = "");
    void Skip(const std::string& name, const std::string& reason);
    // Names the group under way, so that a crash inside it can be reported.
    void Group(const char* name);
    int Checks() const { return checks_; }
    int Failures() const { return failures_; }

private:
    int checks_ = 0, failures_ = 0;
};

// The module under test, loaded and watched.
struct ModuleUnderTest {
    std::string path;
    PeFile file;
    LoadedModule module;  // unloaded after the hooks below are taken out
    std::unique_ptr<BlockWatch> blocks;
    std::unique_ptr<CallbackCapture> capture;
    FilterInfo descriptor = {};
    uint32_t paramSize = 0;        // from the descriptor; the size of every option block
    std::vector<uint32_t> firstDefaults, laterDefaults;  // what kmGetInfo 0 writes into new keys
    ParamProc paramProc = nullptr; // as handed to the host library, or null
    RenderProc renderProc = nullptr;
};

// The groups, in the order they run. Each may skip what an earlier failure makes pointless.
void CheckPeTables(ModuleUnderTest* module, Report* report);
void CheckDescriptor(ModuleUnderTest* module, Report* report);
void CheckParamCallback(ModuleUnderTest* module, Report* report);
void CheckRenderProc(ModuleUnderTest* module, Report* report);
void CheckFrames(ModuleUnderTest* module, Report* report);
void CheckActions(ModuleUnderTest* module, Report* report);
void CheckMirror(ModuleUnderTest* module, Report* report);

// Printf into a std::string, for check details.
std::string Format(const char* format, ...);
