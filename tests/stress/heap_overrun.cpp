// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Writes past the end of a global block and validates the heaps while the block lives: the
// heap check must report it, or it could not report the module's overruns either.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "inspect/heap_check.h"

int main() {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40);
    auto* block = static_cast<unsigned char*>(GlobalLock(handle));
    std::memset(block, 0x5A, 40 + 8);
    const bool valid = ValidateProcessHeaps();
    std::printf("heap overrun: HeapValidate says %s\n", valid ? "valid" : "damaged");
    return 0;  // the exit code is the heap check's to decide
}
