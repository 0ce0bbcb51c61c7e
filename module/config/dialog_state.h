// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The settings dialog's module-wide state: one set for the whole module, so one settings
// dialog is open at a time. Written only by the dialog procedure and the size check.
#pragma once

#include <windows.h>

struct DialogContext;

// The open dialog's context; null before the first dialog and from OK or Cancel on, so that
// messages arriving while the window is destroyed touch nothing.
extern DialogContext* openContext;
// The size edit field (210), taken at opening.
extern HWND sizeEdit;
// What SetTimer returned for the size check; 0 while it is not running. Reset at every
// opening: a previous dialog's timer died with its window.
extern UINT_PTR sizeTimer;
// 1 while the module writes the size field itself: the edit field's change notice arrives
// before the write returns and must not be taken as typing.
extern int ignoreSizeChange;
