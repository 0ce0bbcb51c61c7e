// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "program_run.h"

#include <windows.h>

#include <filesystem>
#include <thread>

namespace {

HANDLE Pipe(HANDLE* childEnd, bool childReads) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    CreatePipe(&read, &write, &inherit, 0);
    HANDLE ours = childReads ? write : read;
    *childEnd = childReads ? read : write;
    SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
    return ours;
}

void ReadAll(HANDLE from, std::string* into) {
    char buffer[1 << 16];
    DWORD got = 0;
    while (ReadFile(from, buffer, sizeof buffer, &got, nullptr) && got > 0) into->append(buffer, got);
}

}  // namespace

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string ScratchFolder(const std::string& name) {
    const std::string folder = ProgramFolder() + "test-scratch\\render\\" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

ProgramRun RunKmxhost(const std::string& arguments, const std::string& input) {
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    HANDLE in = Pipe(&childIn, true), out = Pipe(&childOut, false), err = Pipe(&childErr, false);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = childErr;
    std::string command = "\"" + ProgramFolder() + "kmxhost.exe\" " + arguments;
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(childIn);
    CloseHandle(childOut);
    CloseHandle(childErr);
    ProgramRun run;
    if (!started) {
        run.err = "cannot start " + command;
        CloseHandle(in);
        CloseHandle(out);
        CloseHandle(err);
        return run;
    }
    // All three at once: a program that writes while it reads would block on a full pipe.
    std::thread feed([&] {
        DWORD put = 0;
        for (size_t at = 0; at < input.size(); at += put)
            if (!WriteFile(in, input.data() + at, static_cast<DWORD>(input.size() - at), &put, nullptr)) break;
        CloseHandle(in);
    });
    std::thread errors([&] { ReadAll(err, &run.err); });
    ReadAll(out, &run.out);
    feed.join();
    errors.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(out);
    CloseHandle(err);
    // stderr is a console program's text: its line ends come as \r\n.
    std::string text;
    for (char c : run.err)
        if (c != '\r') text.push_back(c);
    run.err = text;
    return run;
}
