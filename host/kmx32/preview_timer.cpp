// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The host's preview timer, which the dialog stops around every trackbar notification.
#include "host/kmx32/kmx32_host.h"
#include "module/interface/dialog.h"
#include "module/interface/kmx32.h"
#include "viewer.h"

namespace {

constexpr UINT kPreviewPeriodMs = 100;

UINT_PTR g_previewTimer = 0;         // 0 while stopped
DialogContext* g_timerContext = nullptr;

VOID CALLBACK PreviewTick(HWND, UINT, UINT_PTR, DWORD) { ViewerPreviewTick(g_timerContext); }

}  // namespace

extern "C" int WINAPI kmx32OpenTimer(DialogContext* context) {
    g_timerContext = context;
    if (!g_previewTimer) g_previewTimer = SetTimer(nullptr, 0, kPreviewPeriodMs, PreviewTick);
    return g_previewTimer != 0;
}

extern "C" int WINAPI kmx32CloseTimer(void) {
    if (g_previewTimer) KillTimer(nullptr, g_previewTimer);
    g_previewTimer = 0;
    return 1;
}

bool PreviewTimerRunning() { return g_previewTimer != 0; }

extern "C" int WINAPI kmx32PreviewTimerRunning(void) { return PreviewTimerRunning() ? 1 : 0; }
