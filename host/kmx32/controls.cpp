// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Set-up of the dialog's common controls. A range of 0 moves only the position.
#include <windows.h>
#include <commctrl.h>

#include "module/interface/kmx32.h"

// range: low word the upper bound, high word the lower bound, as UDM_SETRANGE takes it.
extern "C" int WINAPI InitSpinBox(HWND dialog, HWND upDown, int range, int buddyId, int position) {
    if (!upDown) return 0;
    if (range != 0) SendMessageA(upDown, UDM_SETRANGE, 0, range);
    if (buddyId != 0) SendMessageA(upDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, buddyId)), 0);
    SendMessageA(upDown, UDM_SETPOS, 0, MAKELPARAM(position, 0));
    return 1;
}

// range: low word the minimum, high word the maximum, as TBM_SETRANGE takes it.
extern "C" int WINAPI InitTrackBar(HWND trackBar, int range, int position, int pageSize, int tickFrequency) {
    if (!trackBar) return 0;
    if (range != 0) SendMessageA(trackBar, TBM_SETRANGE, TRUE, range);
    if (pageSize != 0) SendMessageA(trackBar, TBM_SETPAGESIZE, 0, pageSize);
    if (tickFrequency != 0) SendMessageA(trackBar, TBM_SETTICFREQ, tickFrequency, 0);
    SendMessageA(trackBar, TBM_SETPOS, TRUE, position);
    return 1;
}
