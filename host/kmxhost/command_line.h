// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The host program's command lines, strictly: every command names its options, and one
// parser turns the words typed into them or into an error that names the offending word.
// No Windows header, so that the native tests run it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct OptionRule {
    const char* name;     // "--out"
    bool takesValue;      // "--out DIR" (or "--out=DIR"); otherwise a bare flag
    bool repeatable;      // "--key" may come more than once, each value kept in order
};

struct CommandLine {
    std::vector<std::string> positionals;
    std::map<std::string, std::vector<std::string>> options;  // a flag holds one empty value

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    // The option's value, or fallback when it was not given.
    std::string Value(const std::string& name, const std::string& fallback = std::string()) const;
    std::vector<std::string> Values(const std::string& name) const;
};

// False with one line in error: "unknown option --x", "option --out needs a value",
// "option --out given twice", "option --quiet takes no value", "unexpected argument x".
bool ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<OptionRule>& options,
                      size_t maxPositionals, CommandLine* parsed, std::string* error);

// Decimal numbers, the whole text and nothing else.
bool ParseUnsigned(const std::string& text, uint32_t* value);
bool ParseSigned(const std::string& text, int32_t* value);
// "WIDTHxHEIGHT", both positive; false with a reason in error.
bool ParseFrameSize(const std::string& text, int32_t* width, int32_t* height, std::string* error);
