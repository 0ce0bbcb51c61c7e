// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "interrupt.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "host/kmxhost/counted.h"

namespace {

// Set on the thread the system starts for the control event, read by the render loop.
std::atomic<bool> g_interrupted{false};

BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    g_interrupted = true;
    return TRUE;
}

}  // namespace

void CatchInterrupt() { SetConsoleCtrlHandler(OnControl, TRUE); }

bool Interrupted() { return g_interrupted; }

void ReportInterrupted(unsigned long long framesWritten) {
    std::fprintf(stderr, "kmxhost: interrupted: %s written whole\n", Counted(framesWritten, "frame").c_str());
}
