// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The Windows x64 convention's callee-saved registers around a call: rbx, rbp, rsi, rdi,
// r12-r15 and xmm6-xmm15 must come back as they went in (callee_saved_x64.S).
#pragma once

extern "C" int CalleeSavedKept(void (*call)(void*), void* context);

// Runs `call()` with those registers set to known patterns; true when it kept them all.
template <class Call>
bool KeepsCalleeSaved(Call&& call) {
    return CalleeSavedKept([](void* context) { (*static_cast<Call*>(context))(); }, &call) == 1;
}
