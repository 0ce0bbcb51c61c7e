// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The typed-size check: every two seconds while the size field has the focus, a text that is
// not a band size is complained about and replaced by the stored size.
#include "module/config/dialog_ids.h"
#include "module/config/dialog_proc.h"
#include "module/config/dialog_state.h"
#include "module/interface/dialog.h"
#include "module/interface/module.h"

namespace {

constexpr UINT kSizeCheckPeriodMs = 2000;

UINT_PTR SizeCheckId(const DialogContext* context) { return reinterpret_cast<UINT_PTR>(context); }

}  // namespace

// Restarted on every focus arrival, so the period counts from the focus, not from typing.
void StartSizeCheck(HWND dialog) {
    if (sizeTimer != 0) KillTimer(dialog, SizeCheckId(openContext));
    sizeTimer = SetTimer(dialog, SizeCheckId(openContext), kSizeCheckPeriodMs, SizeCheckTimerProc);
}

void StopSizeCheck(HWND dialog) {
    if (sizeTimer == 0) return;
    KillTimer(dialog, SizeCheckId(openContext));
    sizeTimer = 0;
}

VOID CALLBACK SizeCheckTimerProc(HWND dialog, UINT, UINT_PTR timerId, DWORD) {
    auto* context = reinterpret_cast<DialogContext*>(timerId);
    const ParamBlock* block = context->currentKey->block;
    BOOL isNumber = FALSE;
    const UINT typed = GetDlgItemInt(dialog, kControlSizeEdit, &isNumber, FALSE);
    if (isNumber && SizeInRange(static_cast<int>(typed))) return;

    char text[64] = {};
    LoadStringA(context->moduleHandle, kStringSizeRange, text, sizeof text);
    if (context->action.messageProc) context->action.messageProc(1, 0, text, 0);
    // No ignoreSizeChange here: the change notice finds the stored size and stores it again.
    SetDlgItemInt(dialog, kControlSizeEdit, static_cast<UINT>(block->mirrorSize), FALSE);
    SetFocus(GetDlgItem(dialog, kControlSizeEdit));
}
