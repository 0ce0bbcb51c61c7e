// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "command_line.h"

#include <limits>

namespace {

const OptionRule* FindRule(const std::vector<OptionRule>& options, const std::string& name) {
    for (const OptionRule& rule : options)
        if (name == rule.name) return &rule;
    return nullptr;
}

// "-" alone is a name (standard input, say); "-x" and "--x" are options. A negative number
// is never an option's name, so "--key -1:h:10" fails as a key, not as an unknown option.
bool LooksLikeOption(const std::string& word) {
    return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

}  // namespace

std::string CommandLine::Value(const std::string& name, const std::string& fallback) const {
    auto it = options.find(name);
    return it == options.end() || it->second.empty() ? fallback : it->second.back();
}

std::vector<std::string> CommandLine::Values(const std::string& name) const {
    auto it = options.find(name);
    return it == options.end() ? std::vector<std::string>() : it->second;
}

bool ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<OptionRule>& options,
                      size_t maxPositionals, CommandLine* parsed, std::string* error) {
    CommandLine result;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (!LooksLikeOption(word)) {
            if (result.positionals.size() == maxPositionals) {
                *error = "unexpected argument " + word;
                return false;
            }
            result.positionals.push_back(word);
            continue;
        }
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const OptionRule* rule = FindRule(options, name);
        if (!rule) {
            *error = "unknown option " + name;
            return false;
        }
        if (result.Has(name) && !rule->repeatable) {
            *error = "option " + name + " given twice";
            return false;
        }
        std::string value;
        if (!rule->takesValue) {
            if (equals != std::string::npos) {
                *error = "option " + name + " takes no value";
                return false;
            }
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else {
            // A following option is a forgotten value, not a file that starts with dashes.
            if (i + 1 == arguments.size() || arguments[i + 1].rfind("--", 0) == 0) {
                *error = "option " + name + " needs a value";
                return false;
            }
            value = arguments[++i];
        }
        if (rule->takesValue && value.empty()) {
            *error = "option " + name + " needs a value";
            return false;
        }
        result.options[name].push_back(value);
    }
    *parsed = std::move(result);
    return true;
}

bool ParseUnsigned(const std::string& text, uint32_t* value) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number > std::numeric_limits<uint32_t>::max()) return false;
    *value = static_cast<uint32_t>(number);
    return true;
}

bool ParseSigned(const std::string& text, int32_t* value) {
    const bool negative = !text.empty() && text[0] == '-';
    uint32_t magnitude = 0;
    if (!ParseUnsigned(negative ? text.substr(1) : text, &magnitude)) return false;
    const uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    if (magnitude > limit) return false;
    *value = negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
    return true;
}

bool ParseFrameSize(const std::string& text, int32_t* width, int32_t* height, std::string* error) {
    const size_t x = text.find('x');
    int32_t w = 0, h = 0;
    if (x == std::string::npos || !ParseSigned(text.substr(0, x), &w) || !ParseSigned(text.substr(x + 1), &h)) {
        *error = "frame size " + text + " is not WIDTHxHEIGHT";
        return false;
    }
    if (w <= 0 || h <= 0) {
        *error = "frame size " + text + ": width and height must be positive";
        return false;
    }
    *width = w;
    *height = h;
    return true;
}
