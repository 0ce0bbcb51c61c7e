// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// MirrorDlgProc: the module's side of the settings dialog. The host's HostViewerProc passes
// it the messages of dialog 100; every edit goes into the block of the context's currentKey,
// a key of the duplicated sequence.
#include <windows.h>
#include <commctrl.h>

#include "module/config/dialog_ids.h"
#include "module/config/dialog_proc.h"
#include "module/config/dialog_state.h"
#include "module/interface/dialog.h"
#include "module/interface/kmx32.h"
#include "module/interface/module.h"

namespace {

constexpr int kSpinRange = MAKELONG(kMaxMirrorSize, kMinMirrorSize);      // low word upper, high word lower
constexpr int kTrackRange = MAKELONG(kMinMirrorSize, kMaxMirrorSize);     // low word minimum, high word maximum
constexpr int kTrackStep = 10;

// The controls a key notice enables or disables, in this order.
const int kKeyControls[] = {kControlHorizontal, kControlSizeLabel, kControlVertical, kControlDirectionFrame,
                            kControlTrackBar,   kControlSizeEdit,  kControlUpDown};

ParamBlock* EditedBlock() { return openContext->currentKey->block; }

// Size refresh: clamps the block's size and shows it. Every control update stays bracketed,
// since the up-down rewrites its buddy's text too, and that change notice would otherwise
// store the size into currentKey's block, which need not be the block shown.
void RefreshSize(HWND dialog, ParamBlock* block) {
    int size = block->mirrorSize;
    if (size >= kMaxMirrorSize) size = kMaxMirrorSize;
    if (size <= kMinMirrorSize) size = kMinMirrorSize;
    block->mirrorSize = size;

    ignoreSizeChange = 1;
    InitSpinBox(dialog, GetDlgItem(dialog, kControlUpDown), 0, 0, size);
    InitTrackBar(GetDlgItem(dialog, kControlTrackBar), 0, size, 0, 0);
    SetDlgItemInt(dialog, kControlSizeEdit, static_cast<UINT>(size), FALSE);
    ignoreSizeChange = 0;
}

// Radio button 250 + direction; any other direction marks neither.
void MarkDirection(HWND dialog, int32_t direction) {
    const UINT id = kControlHorizontal + static_cast<UINT>(direction);
    CheckRadioButton(dialog, kControlHorizontal, kControlVertical, static_cast<int>(id));
}

INT_PTR OnInitDialog(HWND dialog, DialogContext* context) {
    openContext = context;
    sizeTimer = 0;  // before the focus moves: its notice starts a fresh check
    sizeEdit = GetDlgItem(dialog, kControlSizeEdit);
    SetFocus(sizeEdit);

    ParamBlock* block = EditedBlock();
    MarkDirection(dialog, block->direction);
    InitSpinBox(dialog, GetDlgItem(dialog, kControlUpDown), kSpinRange, kControlSizeEdit, block->mirrorSize);
    InitTrackBar(GetDlgItem(dialog, kControlTrackBar), kTrackRange, block->mirrorSize, kTrackStep, kTrackStep);
    RefreshSize(dialog, block);
    return FALSE;  // the focus is set already
}

INT_PTR OnTypedSize(HWND dialog) {
    BOOL isNumber = FALSE;
    const UINT typed = GetDlgItemInt(dialog, kControlSizeEdit, &isNumber, FALSE);
    const int size = static_cast<int>(typed);
    // Anything else stays as typed until the size check puts the stored size back.
    if (isNumber && SizeInRange(size)) {
        EditedBlock()->mirrorSize = size;
        InitTrackBar(GetDlgItem(dialog, kControlTrackBar), 0, size, 0, 0);
    }
    return TRUE;
}

INT_PTR OnSizeEdit(HWND dialog, WORD code) {
    switch (code) {
        case EN_SETFOCUS:
            StartSizeCheck(dialog);
            return TRUE;
        case EN_KILLFOCUS:
            StopSizeCheck(dialog);
            return TRUE;
        case EN_CHANGE:
            return ignoreSizeChange ? FALSE : OnTypedSize(dialog);
        default:
            return FALSE;
    }
}

// Only the enabled state and the size controls follow the selection: the radio buttons keep
// their marks and currentKey is the host's to move.
INT_PTR OnKeyNotice(HWND dialog, const KeyNotice* notice) {
    const BOOL enabled = notice->selection != -1;
    for (int id : kKeyControls) EnableWindow(GetDlgItem(dialog, id), enabled);
    RefreshSize(dialog, notice->block);
    return FALSE;
}

INT_PTR OnDirection(HWND dialog, int id) {
    const int32_t direction = id - kControlHorizontal;
    ParamBlock* block = EditedBlock();
    if (block->direction == direction) return TRUE;
    block->direction = direction;
    CheckRadioButton(dialog, kControlHorizontal, kControlVertical, id);
    int32_t notified = direction;
    SendDlgItemMessageA(dialog, kControlKeyStrip, kKeyStripSetDirection, kDirectionNoticeFlags,
                        reinterpret_cast<LPARAM>(&notified));
    return TRUE;
}

INT_PTR OnHelp(HWND dialog, const char* helpFile) {
    WinHelpA(dialog, helpFile, HELP_CONTEXT, kHelpContext);
    return FALSE;
}

// The size-check timer is left running: it ends with the window.
INT_PTR OnEnd(HWND dialog, int id) {
    EndDialog(dialog, id);
    openContext = nullptr;
    return TRUE;
}

INT_PTR OnCommand(HWND dialog, WORD id, WORD code, LPARAM lParam) {
    switch (id) {
        case IDOK:
        case IDCANCEL:
            return OnEnd(dialog, id);
        case kControlSizeEdit:
            return OnSizeEdit(dialog, code);
        case kControlKeyStrip:
            return OnKeyNotice(dialog, reinterpret_cast<const KeyNotice*>(lParam));
        case kControlHorizontal:
        case kControlVertical:
            return OnDirection(dialog, id);
        case kControlHelp:
            return OnHelp(dialog, reinterpret_cast<const char*>(lParam));
        default:
            return FALSE;
    }
}

// The preview's options at previewTime: the edited block itself when the clip is a still,
// else interpolated between the found key and the one before it, from the duplicate that
// already holds the new size. A found key 0 has no key before it and is used as it is.
void PreviewOptions(DialogContext* context, Key* found) {
    RenderRecord* preview = &context->previewRecord;
    if (context->action.clipLength <= 1)
        *preview->block = *EditedBlock();
    else if (found && found != context->action.keySeq->keys)
        MirrorParamProc(kParamInterpolate, context->previewTime, &preview->block, found - 1, found);
    else if (found)
        *preview->block = *found->block;
}

// The host's preview timer stays stopped from the first step to the last, on both paths.
INT_PTR OnTrackBarMoved(HWND dialog, HWND trackBar) {
    DialogContext* context = openContext;
    kmx32CloseTimer();
    ignoreSizeChange = 1;
    Key* found = nullptr;
    kmx32FindKey(context->action.keySeq, &found, context->action.clipLength, context->previewTime);

    const int position = static_cast<int>(SendMessageA(trackBar, TBM_GETPOS, 0, 0));
    ParamBlock* block = EditedBlock();
    if (position != block->mirrorSize) {
        block->mirrorSize = position;
        SetDlgItemInt(dialog, kControlSizeEdit, static_cast<UINT>(position), FALSE);
        UpdateWindow(sizeEdit);
        PreviewOptions(context, found);
        MirrorRenderProc(&context->previewRecord);
        InvalidateRect(context->previewWindow, nullptr, FALSE);
        UpdateWindow(context->previewWindow);
    }
    ignoreSizeChange = 0;
    kmx32OpenTimer(context);
    return TRUE;
}

}  // namespace

INT_PTR CALLBACK MirrorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            return OnInitDialog(dialog, reinterpret_cast<DialogContext*>(lParam));
        case WM_COMMAND:
            if (!openContext) return FALSE;
            return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
        case WM_HSCROLL:
            // Every notification code alike: thumb tracking, end of tracking, keyboard steps.
            if (!openContext) return FALSE;
            return OnTrackBarMoved(dialog, reinterpret_cast<HWND>(lParam));
        case WM_SYSCOLORCHANGE:
            SendDlgItemMessageA(dialog, kControlTrackBar, WM_SYSCOLORCHANGE, 0, 0);
            return TRUE;
        default:
            return FALSE;
    }
}
