// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The host library Kmx32.dll: everything the module calls in it. Imported by undecorated
// name (see kmx32_imports.def); all __stdcall.
#pragma once

#include <windows.h>

#include "module/interface/records.h"

struct DialogContext;

extern "C" {
int WINAPI kmx32FindKey(KeySeq* sequence, Key** found, unsigned clipLength, unsigned time);
int WINAPI kmx32DupKeySeq(const KeySeq* source, KeySeq* copy, int blockSize);
int WINAPI kmx32FreeKeySeq(KeySeq* sequence);
int WINAPI KeyBlocksEqual(KeySeq* sequence, ParamProc paramProc, unsigned otherTime, unsigned time,
                          int blockSize);
int WINAPI RenderSampleClip(SampleClipRequest* request, ParamProc paramProc, RenderProc renderProc,
                            int flags);
int WINAPI kmx32CloseTimer(void);
int WINAPI kmx32OpenTimer(DialogContext* context);
int WINAPI InitSpinBox(HWND dialog, HWND upDown, int range, int buddyId, int position);
int WINAPI InitTrackBar(HWND trackBar, int range, int position, int pageSize, int tickFrequency);
INT_PTR WINAPI HostViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
}
