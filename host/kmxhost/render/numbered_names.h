// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Numbered file names as ffmpeg writes them: "DIR/%04d.png" holds one %d conversion, with an
// optional zero-padded width, and %% for a percent sign. The pattern is checked, not handed to
// printf. No Windows header.
#pragma once

#include <string>

struct NumberedNames {
    std::string before, after;
    int width = 0;  // digits, zero-padded; 0: as many as the number needs

    std::string Name(unsigned index) const;
};

// True when text holds a %d or %0Nd (a %% is a percent sign), so that it is meant as numbered
// names; "50%.jpg" is a picture's name.
bool LooksNumbered(const std::string& text);
// False with a reason when the pattern is not exactly one %d or %0Nd.
bool ParseNumberedNames(const std::string& text, NumberedNames* names, std::string* error);
