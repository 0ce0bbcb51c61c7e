// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The tests' seam into a loaded module: an entry of its import address table, replaced by a
// function of the test's. The module then calls the test's function wherever it calls the
// import, exactly as built; the test may pass the call on to the original.
#pragma once

#include <windows.h>

// Replaces the import `function` from `library` (case-insensitive) in `module` and returns
// the address it held, or null when the module does not import it by that name.
void* ReplaceImport(HMODULE module, const char* library, const char* function, void* replacement);
