// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include <cstring>

#include "module/interface/module.h"

extern "C" int WINAPI kmExpress(FilterInfo* destination) {
    if (destination) std::memcpy(destination, g_filterTable, sizeof g_filterTable);
    return 1;
}
