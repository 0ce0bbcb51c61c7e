// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// What the stand-in host library offers its host program and tests beyond the ten functions
// that modules import. Imported through kmx32_host_imports.def.
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {
// The picture the preview dialog shows at 220 and renders at 221: a 24-bit bottom-up DIB,
// copied. Null (or another format) goes back to the built-in test card. 1 when taken.
int WINAPI kmx32SetPreviewSource(const BITMAPINFOHEADER* header, const uint8_t* bits);
// 1 while the host's preview timer runs (kmx32OpenTimer until kmx32CloseTimer).
int WINAPI kmx32PreviewTimerRunning(void);
}
