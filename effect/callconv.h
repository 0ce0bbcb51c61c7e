// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Calling convention of every function that crosses the module boundary.
#pragma once

#if defined(_WIN32) && defined(__i386__)
#define KMX_CALL __attribute__((stdcall))
#else
#define KMX_CALL
#endif

// Record layouts are fixed only in the 32-bit Windows build; the native build keeps the
// same fields in the same order with native pointers.
#if defined(_WIN32) && defined(__i386__)
#define KMX_LAYOUT_CHECKS 1
#else
#define KMX_LAYOUT_CHECKS 0
#endif
