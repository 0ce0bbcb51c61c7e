// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Drives the real mirror.kmx through a configure action under Wine, the way the stand-in host
// program does, and records what the module does, in order, as readable lines:
//   - its calls into Kmx32.dll and to WinHelpA (import-table seams that pass each call on),
//   - the host's messageProc,
//   - what reaches the key strip (messages from WM_USER on) and the preview picture (paints),
//   - the host's own calls of the context's renderProc (begin, frame, end).
// A test hands a script that runs once the dialog is up (at the owner's first WM_ENTERIDLE),
// inside the modal run, and ends the dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "module/config/dialog_ids.h"
#include "module/interface/dialog.h"
#include "reference/frame.h"

struct LoadedMirror {
    HMODULE module = nullptr;
    int(WINAPI* kmAction)(int, ActionRecord*) = nullptr;
};
// mirror.kmx beside the test, loaded and patched once for the whole process.
const LoadedMirror& Mirror();

// The picture the host's preview shows during the tests (48 x 36, 24-bit, random pixels),
// and the preview the effect should make of it with the given options.
const TestFrame& PreviewSource();
TestFrame ExpectedPreview(ParamBlock options);
// The preview the host holds now, in the layout of PreviewSource().
TestFrame PreviewNow(const DialogContext* context);

// A host key sequence with blocks from the global heap, as a host keeps it.
struct HostKeys {
    KeySeq sequence = {};
    explicit HostKeys(const std::vector<std::pair<uint32_t, ParamBlock>>& keys, int32_t endTime = -1);
    ~HostKeys();
    HostKeys(const HostKeys&) = delete;
    HostKeys& operator=(const HostKeys&) = delete;
    ParamBlock& Block(int index) { return *sequence.keys[index].block; }
};

class DialogRun;
using Script = std::function<void(DialogRun&)>;

class DialogRun {
public:
    // The record a host fills for action 0; keySeq and messageProc are the run's.
    ActionRecord record = {};
    KeySeq* host = nullptr;
    KeySeq hostBefore = {};        // the host's 20 bytes when the run started
    KeySeq* duplicate = nullptr;   // as kmx32DupKeySeq was handed it
    KeySeq duplicateAtEnd = {};    // its 20 bytes when the script ended
    HWND dialog = nullptr;
    DialogContext* context = nullptr;
    DialogContext contextAtOpen = {};  // as the configure action handed it over
    // What contextAtOpen.workBlock pointed to at opening: the block lives in the configure
    // action's frame, which is gone once the run has returned.
    ParamBlock workBlockAtOpen = {};
    // What the module's modal run returned: the value the dialog was ended with.
    INT_PTR dialogResult = 0;
    bool dialogRan = false;
    std::vector<std::string> log;
    bool scriptRan = false;
    bool ended = false;

    explicit DialogRun(HostKeys* keys, uint32_t clipLength = 0);
    // kmAction code 0 with the script; returns its result.
    int Run(Script script);

    // The script's tools.
    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    ParamBlock& Edited() const { return *context->currentKey->block; }
    std::string Text(int id) const;
    void Click(int id);                    // BM_CLICK, as a mouse click on the button
    void Type(const char* text);           // the size field's text, as typed
    void MoveTrackBar(int position);       // the thumb to position, then WM_HSCROLL
    void Pump(DWORD milliseconds);         // runs the message loop, timers included
    bool PumpUntil(const std::function<bool()>& done, DWORD timeout);
    // A direct call of the module's dialog procedure, as the host makes it.
    INT_PTR Send(UINT message, WPARAM wParam, LPARAM lParam) const {
        return contextAtOpen.dialogProc(dialog, message, wParam, lParam);
    }
    void End(int id);                      // OK or Cancel
    // The log from here on.
    void ClearLog() { log.clear(); }
    std::vector<std::string> TakeLog();

private:
    friend struct Recorders;
    Script script_;
};

// A line in the log of the run in progress, if any.
void Log(const char* format, ...);
