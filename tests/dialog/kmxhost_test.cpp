// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// `kmxhost configure` as a person uses it: the program's dialog, worked from another process.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "module/config/dialog_ids.h"

namespace {

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

class Kmxhost {
public:
    explicit Kmxhost(const std::string& arguments) {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        HANDLE write = nullptr;
        CreatePipe(&read_, &write, &inherit, 0);
        SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = write;
        startup.hStdError = write;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        std::string command = "\"" + ProgramFolder() + "kmxhost.exe\" " + arguments;
        started_ = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                  &process_);
        CloseHandle(write);
        // Read from the start: a program that prints more than the pipe holds would otherwise
        // wait on its output before its dialog ever opens.
        reader_ = std::thread([this] {
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(read_, buffer, sizeof buffer, &got, nullptr) && got > 0)
                for (DWORD i = 0; i < got; ++i)
                    if (buffer[i] != '\r') output_.push_back(buffer[i]);  // a console program's text mode
        });
    }
    ~Kmxhost() {
        if (started_ && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
        if (reader_.joinable()) reader_.join();  // the pipe ends with the program
        if (started_) {
            CloseHandle(process_.hProcess);
            CloseHandle(process_.hThread);
        }
        CloseHandle(read_);
    }

    // The program's settings dialog, once it is up. The limit is generous: a busy machine can take
    // many seconds to start a Wine process.
    HWND Dialog(DWORD timeout = 120000) {
        const DWORD start = GetTickCount();
        while (started_ && GetTickCount() - start < timeout) {
            if (Ended()) return nullptr;  // without a dialog
            found_ = nullptr;
            EnumWindows(&Kmxhost::Visit, reinterpret_cast<LPARAM>(this));
            if (found_ && GetDlgItem(found_, IDOK)) return found_;
            Sleep(50);
        }
        return nullptr;
    }

    bool Ended() const { return !started_ || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }

    // Everything the program printed, after it has ended.
    std::string Output(DWORD* exitCode) {
        if (reader_.joinable()) reader_.join();
        WaitForSingleObject(process_.hProcess, 120000);
        GetExitCodeProcess(process_.hProcess, exitCode);
        return output_;
    }

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM self) {
        auto* host = reinterpret_cast<Kmxhost*>(self);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        if (owner == host->process_.dwProcessId && std::string(className) == "#32770" && IsWindowVisible(window)) {
            host->found_ = window;
            return FALSE;
        }
        return TRUE;
    }

    HANDLE read_ = nullptr;
    PROCESS_INFORMATION process_ = {};
    BOOL started_ = FALSE;
    HWND found_ = nullptr;
    std::string output_;   // written by reader_ alone until it ends
    std::thread reader_;
};

TEST(KmxhostConfigure, OkPrintsTheEditedKeyFrames) {
    Kmxhost program("configure");
    HWND dialog = program.Dialog();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, kControlSizeEdit, "55");
    SendMessageA(GetDlgItem(dialog, kControlVertical), BM_CLICK, 0, 0);
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    DWORD exitCode = 1;
    const std::string output = program.Output(&exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_NE(output.find("OK: the key frames now read:\n"
                          "  key 0 at time  0: vertical bands, size 55\n"
                          "  key 1 at time 29: horizontal bands, size 70\n"),
              std::string::npos)
        << output;
}

TEST(KmxhostConfigure, CancelSaysNothingChanged) {
    Kmxhost program("configure");
    HWND dialog = program.Dialog();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, kControlSizeEdit, "55");
    SendMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    DWORD exitCode = 1;
    const std::string output = program.Output(&exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_NE(output.find("Cancelled: nothing changed."), std::string::npos) << output;
    EXPECT_EQ(output.find("size 55"), std::string::npos) << output;
}

std::string ReadFileText(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[512];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

void WriteFileText(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// The dialog opens on the file's keys (past a UTF-8 byte-order mark), edits key 0, the one it
// selects first. OK writes back only that key's line, with its comment and the file's CRLF;
// every other line stays, comments and all. Cancel leaves every byte of the file.
TEST(KmxhostConfigure, KeysFromAFileWrittenBackOnOkOnly) {
    const std::string path = "kmxhost_test_keys.txt";
    const std::string original =
        "\xEF\xBB\xBF# my clip\r\n0   h 10   # start\r\n\r\n# the end of it\r\n20 v 40 # wide\r\n# last words\r\n";
    for (const int ending : {IDOK, IDCANCEL}) {
        WriteFileText(path, original);
        Kmxhost program("configure --keys " + path);
        HWND dialog = program.Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(GetDlgItemInt(dialog, kControlSizeEdit, nullptr, FALSE), 10u);
        SetDlgItemTextA(dialog, kControlSizeEdit, "55");
        SendMessageA(GetDlgItem(dialog, kControlVertical), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(dialog, ending), BM_CLICK, 0, 0);
        DWORD exitCode = 1;
        const std::string output = program.Output(&exitCode);
        EXPECT_EQ(exitCode, 0u) << output;
        if (ending == IDOK) {
            EXPECT_NE(output.find("  key 0 at time  0: vertical bands, size 55\n"
                                  "  key 1 at time 20: vertical bands, size 40\n"
                                  "written to " + path),
                      std::string::npos)
                << output;
            EXPECT_EQ(ReadFileText(path),
                      "\xEF\xBB\xBF# my clip\r\n0 v 55   # start\r\n\r\n# the end of it\r\n20 v 40 # wide\r\n# last words\r\n");
        } else {
            EXPECT_EQ(ReadFileText(path), original) << output;
        }
    }
    DeleteFileA(path.c_str());
}

// OK with nothing edited leaves every byte. The file is replaced whole, written beside it and
// moved over it: a link made to the old file still reads the old file, never a half-written one.
TEST(KmxhostConfigure, AKeyFileIsReplacedNotWrittenOver) {
    const std::string path = "kmxhost_test_replaced.txt", link = "kmxhost_test_replaced.link";
    const std::string original = "# keep me\n0 h 10 # start\n\n29 h 70\n# and me";
    for (const bool edit : {false, true}) {
        DeleteFileA(link.c_str());
        WriteFileText(path, original);
        ASSERT_TRUE(CreateHardLinkA(link.c_str(), path.c_str(), nullptr)) << GetLastError();
        Kmxhost program("configure --keys " + path);
        HWND dialog = program.Dialog();
        ASSERT_NE(dialog, nullptr);
        if (edit) SetDlgItemTextA(dialog, kControlSizeEdit, "12");
        SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        DWORD exitCode = 1;
        const std::string output = program.Output(&exitCode);
        EXPECT_EQ(exitCode, 0u) << output;
        EXPECT_EQ(ReadFileText(path), edit ? "# keep me\n0 h 12 # start\n\n29 h 70\n# and me" : original) << output;
        EXPECT_EQ(ReadFileText(link), original) << "the old file was written over";
        EXPECT_EQ(GetFileAttributesA((path + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
    }
    DeleteFileA(path.c_str());
    DeleteFileA(link.c_str());
}

// A key file that does not exist yet: the dialog opens on the default keys, OK creates the
// file with the edited keys, Cancel creates nothing.
TEST(KmxhostConfigure, AMissingKeyFileIsCreatedOnOk) {
    const std::string path = "kmxhost_test_new_keys.txt";
    for (const int ending : {IDCANCEL, IDOK}) {
        DeleteFileA(path.c_str());
        Kmxhost program("configure --keys " + path);
        HWND dialog = program.Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(GetDlgItemInt(dialog, kControlSizeEdit, nullptr, FALSE), 10u);
        SetDlgItemTextA(dialog, kControlSizeEdit, "33");
        SendMessageA(GetDlgItem(dialog, ending), BM_CLICK, 0, 0);
        DWORD exitCode = 1;
        const std::string output = program.Output(&exitCode);
        EXPECT_EQ(exitCode, 0u) << output;
        if (ending == IDOK)
            EXPECT_EQ(ReadFileText(path), "0 h 33\n29 h 70\n") << output;
        else
            EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << output;
    }
    DeleteFileA(path.c_str());
}

// A key file longer than the 65,536 movable blocks Wine gives a process, held twice while the
// dialog is open (the host's keys and the copy it edits): it opens on key 0, and OK writes
// back key 0's line alone, every other key as it was.
TEST(KmxhostConfigure, AKeyFileOfAHundredThousandKeysIsEditedWhole) {
    const std::string path = "kmxhost_test_long_keys.txt";
    std::string original;
    for (int t = 0; t < 100000; ++t) original += std::to_string(t) + (t % 2 ? " v " : " h ") + std::to_string(2 + t % 99) + "\n";
    WriteFileText(path, original);
    Kmxhost program("configure --keys " + path);
    HWND dialog = program.Dialog(120000);
    DWORD exitCode = 1;
    ASSERT_NE(dialog, nullptr) << (program.Ended() ? "it said: " + program.Output(&exitCode) : "no dialog yet");
    EXPECT_EQ(GetDlgItemInt(dialog, kControlSizeEdit, nullptr, FALSE), 2u);
    SetDlgItemTextA(dialog, kControlSizeEdit, "55");
    SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    const std::string output = program.Output(&exitCode);
    EXPECT_EQ(exitCode, 0u) << output.substr(output.size() - std::min<size_t>(output.size(), 500));
    EXPECT_NE(output.find("  key 99999 at time 99999: vertical bands, size 11\nwritten to " + path), std::string::npos);
    EXPECT_TRUE(ReadFileText(path) == "0 h 55\n" + original.substr(original.find('\n') + 1)) << "the file was not written back whole";
    DeleteFileA(path.c_str());
}

}  // namespace
