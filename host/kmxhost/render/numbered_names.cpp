// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "numbered_names.h"

#include <algorithm>

namespace {

// Checks a file name pattern and builds names from it. ParseNumberedNames splits the text at its
// one conversion into the parts before and after it and a width, and Name joins them again around
// a number. LooksNumbered shares ConversionEnd with the parser but stops at the first conversion,
// so a text it accepts can still fail to parse, as one with two conversions does.
constexpr int kWidestNumber = 10;

}  // namespace

std::string NumberedNames::Name(unsigned index) const {
    std::string digits = std::to_string(index);
    // Width 4 turns 12 into 0012; a number already as wide stays whole, and the test keeps the
    // unsigned subtraction from wrapping.
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return before + digits + after;
}

namespace {

// The end of the %d or %0Nd that starts at text[at] (a '%'), or npos when none starts there.
size_t ConversionEnd(const std::string& text, size_t at) {
    size_t j = at + 1;
    if (j < text.size() && text[j] == '0') {
        const size_t digits = ++j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        // %0d has the flag but no width, and is refused.
        if (j == digits) return std::string::npos;
    }
    return j < text.size() && text[j] == 'd' ? j + 1 : std::string::npos;
}

}  // namespace

bool LooksNumbered(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        if (i + 1 < text.size() && text[i + 1] == '%') {
            // Steps over the second percent sign, or "%%d" would be taken for a conversion.
            ++i;
            continue;
        }
        if (ConversionEnd(text, i) != std::string::npos) return true;
    }
    return false;
}

bool ParseNumberedNames(const std::string& text, NumberedNames* names, std::string* error) {
    // Filled apart from *names, which stays as it was when the pattern is refused.
    NumberedNames result;
    std::string* part = &result.before;
    bool converted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            part->push_back(text[i]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%') {
            part->push_back('%');
            ++i;
            continue;
        }
        const size_t end = ConversionEnd(text, i);
        // The digits after the 0 flag; any width past the widest stays just past it.
        int width = 0;
        // In %04d only the 4 is visited, in %d nothing, which leaves width 0. Stopping at 11 keeps
        // a long run of digits from overflowing int.
        for (size_t j = i + 2; end != std::string::npos && j + 1 < end; ++j)
            width = std::min(width * 10 + (text[j] - '0'), kWidestNumber + 1);
        if (width > kWidestNumber) {
            *error = "the numbered name " + text + " pads to more than " + std::to_string(kWidestNumber) +
                     " digits, more than any frame number has";
            return false;
        }
        if (converted || end == std::string::npos) {
            *error = "the numbered name " + text + " must hold exactly one %d or %0Nd";
            return false;
        }
        converted = true;
        result.width = width;
        part = &result.after;
        // The loop's own ++i then lands on the first character after the conversion.
        i = end - 1;
    }
    if (!converted) {
        *error = "the numbered name " + text + " must hold exactly one %d or %0Nd";
        return false;
    }
    *names = std::move(result);
    return true;
}
