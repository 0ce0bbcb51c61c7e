// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Control ids of the module's dialog template 100 that are its own; the host's controls in
// the same template are in module/interface/dialog.h.
#pragma once

#include "module/interface/dialog.h"

enum DialogControl : int {
    kDialogTemplate = 100,
    kControlSizeEdit = 210,      // band size as a number
    kControlHorizontal = 250,    // direction 0
    kControlVertical = 251,      // direction 1
    kControlTrackBar = 260,      // band size
    kControlUpDown = 270,        // arrows for the band size
    kControlSizeLabel = 280,
    kControlDirectionFrame = 281,
};

constexpr int kButtonBitmap = 400;
