// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A count with its noun as a person writes it: "1 frame", "0 frames", "2 frames". Every noun
// kmxhost counts takes a plain -s. No Windows header.
#pragma once

#include <string>

template <typename Count>
std::string Counted(Count count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}
