// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost validate PATH.kmx [--mirror]: the checks, their lines, and the verdict.
#include "validate.h"

#include <cstdarg>
#include <cstdio>

#include "host/kmxhost/commands.h"
#include "host/kmxhost/counted.h"
#include "inspect/heap_check.h"

namespace {

// The crash filter receives only the exception pointers, so the group and the counts reach it
// through these two. The name is kept as a pointer, not copied, and must outlive its group; string
// literals do.
const char* g_group = "";
const Report* g_report = nullptr;

// A module that crashes fails the run; the line says in which group.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
    std::printf("  FAIL  %s: the module crashed (exception 0x%08lx at %p)\n", g_group,
                static_cast<unsigned long>(exception->ExceptionRecord->ExceptionCode),
                exception->ExceptionRecord->ExceptionAddress);
    // Checks finished before the crash: a condition is evaluated before Check counts it, so the
    // crashing one is not in the number.
    std::printf("verdict: FAIL, crashed after %s\n", Counted(g_report ? g_report->Checks() : 0, "check").c_str());
    std::fflush(stdout);
    ExitProcess(1);
}

void CheckHeaps(Report* report, const char* after) {
    std::string failed;
    // Check takes the detail by reference, so it sees what ValidateProcessHeaps wrote into failed,
    // whichever argument is evaluated first.
    report->Check(Format("heaps: HeapValidate passes on every process heap after the %s checks", after),
                  ValidateProcessHeaps(&failed), failed);
}

}  // namespace

void Report::Check(const std::string& name, bool ok, const std::string& detail) {
    ++checks_;
    if (!ok) ++failures_;
    std::printf("  %-4s  %s%s%s\n", ok ? "ok" : "FAIL", name.c_str(), !ok && !detail.empty() ? ": " : "",
                ok ? "" : detail.c_str());
    // Flushed line by line, so that results already printed survive a crash in the next check.
    std::fflush(stdout);
}

// Touches neither counter, so a run with skipped checks can still pass.
void Report::Skip(const std::string& name, const std::string& reason) {
    std::printf("  skip  %s: %s\n", name.c_str(), reason.c_str());
    std::fflush(stdout);
}

void Report::Group(const char* name) {
    g_group = name;
    std::printf("%s\n", name);
    std::fflush(stdout);
}

std::string Format(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts at 511 characters and ends the text with a null, so a long detail is
    // shortened rather than overrunning the buffer.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

int RunValidate(const Arguments& arguments) {
    CommandLine line;
    if (!ParseArguments("validate", arguments, {{"--mirror", false, false}}, 1, &line)) return kExitUsage;
    if (line.positionals.empty()) {
        std::fprintf(stderr, "kmxhost validate: which module? kmxhost validate PATH.kmx [--mirror]\n");
        return kExitUsage;
    }
    const bool mirror = line.Has("--mirror");
    ModuleUnderTest module;
    module.path = line.positionals[0];
    Report report;
    g_report = &report;
    // Set after g_report and before the first group, so that a crash there is counted and reported
    // too.
    SetUnhandledExceptionFilter(ReportCrash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    std::printf("validating %s%s\n", module.path.c_str(), mirror ? " (with mirror.kmx's own expectations)" : "");

    report.Group("exports and imports");
    CheckPeTables(&module, &report);
    // Without a handle the later groups have nothing to call, so the run ends as a failure
    // whatever the counts say.
    if (!module.module.handle) {
        std::printf("verdict: FAIL, the module could not be loaded (%s, %d failed)\n", Counted(report.Checks(), "check").c_str(),
                    report.Failures());
        return 1;
    }
    const struct {
        const char* name;
        void (*run)(ModuleUnderTest*, Report*);
    } groups[] = {
        {"descriptor and queries", CheckDescriptor},
        {"parameter callback", CheckParamCallback},
        {"render procedure", CheckRenderProc},
        {"frames", CheckFrames},
        {"kmAction", CheckActions},
    };
    for (const auto& group : groups) {
        report.Group(group.name);
        group.run(&module, &report);
        // Run after each group so that heap damage is narrowed to the group just finished; it
        // counts as a check of its own.
        CheckHeaps(&report, group.name);
    }
    if (mirror) {
        report.Group("mirror.kmx's own expectations");
        CheckMirror(&module, &report);
        CheckHeaps(&report, "mirror.kmx");
    }

    const bool passed = report.Failures() == 0;
    std::printf("verdict: %s, %s, %d failed\n", passed ? "PASS" : "FAIL", Counted(report.Checks(), "check").c_str(),
                report.Failures());
    return passed ? 0 : 1;
}
