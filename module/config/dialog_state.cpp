// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "module/config/dialog_state.h"

DialogContext* openContext = nullptr;
HWND sizeEdit = nullptr;
UINT_PTR sizeTimer = 0;
int ignoreSizeChange = 0;
