// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The configure action: the settings dialog edits a duplicate of the host's key frames,
// which replaces the host's sequence on OK and is released on any other ending.
#include "module/config/configure_action.h"

#include "module/config/dialog_ids.h"
#include "module/config/dialog_proc.h"
#include "module/interface/dialog.h"
#include "module/interface/kmx32.h"
#include "module/interface/module.h"

int ConfigureAction(ActionRecord* record) {
    // Nothing to edit: answered as the render actions answer it, with no dialog and no message.
    const KeySeq* host = record->keySeq;
    if (!host || host->count <= 0 || !host->keys) return 0;

    // The host and the dialog hold addresses of these three until the modal run returns.
    DialogContext context = {};
    KeySeq duplicate = {};
    ParamBlock workBlock = {};

    context.action = *record;
    context.paramSize = sizeof(ParamBlock);
    context.paramProc = MirrorParamProc;
    context.filterInfo = &g_filterTable[0];
    context.moduleHandle = g_moduleHandle;
    context.renderProc = MirrorRenderProc;
    context.dialogProc = MirrorDlgProc;
    context.reserved = 0;

    if (!kmx32DupKeySeq(record->keySeq, &duplicate, sizeof(ParamBlock))) {
        ShowModuleString(record->messageProc, kStringOutOfMemory);
        return 0;
    }
    context.action.keySeq = &duplicate;
    duplicate.paramProc = MirrorParamProc;
    context.currentKey = duplicate.keys;
    context.workBlock = &workBlock;
    workBlock = *duplicate.keys[0].block;

    const INT_PTR result = DialogBoxParamA(context.moduleHandle, MAKEINTRESOURCEA(kDialogTemplate),
                                           record->parentWindow, HostViewerProc,
                                           reinterpret_cast<LPARAM>(&context));
    if (result == IDOK) {
        // The host's record keeps its place and takes the duplicate's words, key array and all.
        kmx32FreeKeySeq(record->keySeq);
        *record->keySeq = duplicate;
        return 1;
    }
    kmx32FreeKeySeq(&duplicate);
    // A dialog that could not be created confirmed nothing, although -1 has its lowest bit set.
    if (result == -1) return 0;
    return static_cast<int>(result & 1);
}
