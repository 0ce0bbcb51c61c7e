// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What a module's settings dialog and the host's preview dialog share: the controls the host
// runs inside the module's template, the context the host hands over, and the key strip's
// messages. The module's own controls are its business alone.
#pragma once

#include <windows.h>

#include "module/interface/records.h"

enum HostControl : int {
    kControlSourcePicture = 220,
    kControlPreviewPicture = 221,
    kControlKeyStrip = 230,      // the key-frame strip
    kControlTimeSlider = 231,    // the preview time
    kControlSourceTime = 288,    // time codes
    kControlPreviewTime = 289,
    kControlPlaySource = 291,    // the icon buttons
    kControlPlayPreview = 292,
    kControlLock = 293,
    kControlGauge = 294,
    kControlHelp = 295,
    kControlAdd = 300,
};

// The ids the host keeps for itself in any module's template.
constexpr bool IsHostControl(int id) {
    return id == kControlSourcePicture || id == kControlPreviewPicture || id == kControlKeyStrip ||
           id == kControlTimeSlider || (id >= kControlSourceTime && id <= kControlAdd);
}

// Sent to the key strip when the direction changes: wParam kDirectionNoticeFlags, lParam the
// address of an int32_t holding the new direction, valid during the call only.
constexpr unsigned kKeyStripSetDirection = 0x47A; // WM_USER + 122
constexpr unsigned kDirectionNoticeFlags = 0x00040000;

struct DialogContext {
    ActionRecord action;        // the host's record, with keySeq naming the duplicate
    HINSTANCE moduleHandle;
    uint32_t paramSize;         // sizeof(ParamBlock)
    Key* currentKey;            // the key being edited; the host keeps it on the selected key
    ParamBlock* workBlock;      // a copy of key 0's block taken when the dialog opens
    FilterInfo* filterInfo;
    uint32_t reserved;
    ParamProc paramProc;
    RenderProc renderProc;
    DLGPROC dialogProc;         // MirrorDlgProc, to which HostViewerProc passes messages on
    uint32_t host70;
    HWND previewWindow;         // host: the preview picture (221)
    RenderRecord previewRecord; // host: ready for a frame render of the preview
    uint32_t hostAC;
    uint32_t previewTime;       // host: time of the frame shown in the preview
    uint32_t hostB4;
};

// Handed over with command 230 when the key strip's selection changes.
struct KeyNotice {
    uint32_t host0;
    ParamBlock* block;          // writable: the dialog stores the clamped size back
    int32_t selection;          // -1: no key selected
};

#if KMX_LAYOUT_CHECKS
static_assert(sizeof(DialogContext) == 184, "DialogContext");
static_assert(offsetof(DialogContext, moduleHandle) == 0x4C && offsetof(DialogContext, paramSize) == 0x50 &&
                  offsetof(DialogContext, currentKey) == 0x54 && offsetof(DialogContext, workBlock) == 0x58 &&
                  offsetof(DialogContext, filterInfo) == 0x5C && offsetof(DialogContext, reserved) == 0x60 &&
                  offsetof(DialogContext, paramProc) == 0x64 && offsetof(DialogContext, renderProc) == 0x68 &&
                  offsetof(DialogContext, dialogProc) == 0x6C && offsetof(DialogContext, previewWindow) == 0x74 &&
                  offsetof(DialogContext, previewRecord) == 0x78 &&
                  offsetof(DialogContext, previewRecord.block) == 0x88 &&
                  offsetof(DialogContext, previewTime) == 0xB0,
              "DialogContext fields");
static_assert(sizeof(KeyNotice) == 12 && offsetof(KeyNotice, block) == 4 && offsetof(KeyNotice, selection) == 8,
              "KeyNotice");
#endif
