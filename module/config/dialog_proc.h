// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The settings dialog's procedure, which the host's HostViewerProc passes messages on to, and
// the two-second check of a typed band size.
#pragma once

#include <windows.h>

#include "effect/param_block.h"

INT_PTR CALLBACK MirrorDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The timer's identifier is the DialogContext's address; the procedure takes its context from
// there, not from openContext.
VOID CALLBACK SizeCheckTimerProc(HWND dialog, UINT message, UINT_PTR timerId, DWORD time);

// EN_SETFOCUS and EN_KILLFOCUS of the size field: the check runs while the field has the focus.
void StartSizeCheck(HWND dialog);
void StopSizeCheck(HWND dialog);

inline bool SizeInRange(int size) { return size >= kMinMirrorSize && size <= kMaxMirrorSize; }
