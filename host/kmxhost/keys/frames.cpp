// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "frames.h"

#include <sstream>

#include "effect/param_block.h"
#include "host/kmxhost/command_line.h"

namespace {

bool ParseDirection(const std::string& text, int32_t* direction) {
    if (text == "h") *direction = 0;
    else if (text == "v") *direction = 1;
    else return false;
    return true;
}

bool ParseParts(const std::string& time, const std::string& direction, const std::string& size, KeyFrame* key) {
    return ParseUnsigned(time, &key->time) && ParseDirection(direction, &key->direction) &&
           ParseSigned(size, &key->size);
}

}  // namespace

bool ParseKeyArgument(const std::string& text, KeyFrame* key, std::string* error) {
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
    if (second == std::string::npos ||
        !ParseParts(text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1), key)) {
        *error = "key \"" + text + "\" is not TIME:h|v:SIZE";
        return false;
    }
    return true;
}

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The part of a line that holds its key: from its first word to its last before any comment.
struct KeySpan {
    size_t begin = 0, end = 0;
};

KeySpan SpanOf(const std::string& line) {
    const size_t hash = line.find('#');
    const std::string before = line.substr(0, hash);
    KeySpan span;
    span.begin = before.find_first_not_of(" \t\r\n");
    if (span.begin == std::string::npos) return {};
    span.end = before.find_last_not_of(" \t\r\n") + 1;
    return span;
}

std::string KeyText(const KeyFrame& key) {
    return std::to_string(key.time) + (key.direction == 0 ? " h " : " v ") + std::to_string(key.size);
}

bool SameKey(const KeyFrame& a, const KeyFrame& b) {
    return a.time == b.time && a.direction == b.direction && a.size == b.size;
}

}  // namespace

bool ParseKeyFile(const std::string& text, KeyFile* file, std::string* error) {
    KeyFile result;
    size_t at = 0;
    if (text.compare(0, 3, kByteOrderMark) == 0) {
        result.byteOrderMark = true;
        at = 3;
    }
    while (at < text.size()) {
        const size_t newline = text.find('\n', at);
        const size_t next = newline == std::string::npos ? text.size() : newline + 1;
        result.lines.push_back(text.substr(at, next - at));
        at = next;
    }
    for (const std::string& line : result.lines) {
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
            result.lineEnding = "\r\n";
            break;
        }
        if (!line.empty() && line.back() == '\n') break;
    }
    for (size_t number = 0; number < result.lines.size(); ++number) {
        const std::string& line = result.lines[number];
        const KeySpan span = SpanOf(line);
        if (span.end == span.begin) continue;
        const std::string content = line.substr(span.begin, span.end - span.begin);
        std::istringstream words(content);
        std::string time, direction, size, more;
        KeyFrame key = {};
        if (!(words >> time >> direction >> size) || (words >> more) || !ParseParts(time, direction, size, &key)) {
            *error = "line " + std::to_string(number + 1) + ": \"" + content + "\" is not TIME h|v SIZE";
            return false;
        }
        result.keys.push_back(key);
        result.keyLines.push_back(number);
    }
    if (result.keys.empty()) {
        *error = "no key frames in it";
        return false;
    }
    *file = std::move(result);
    return true;
}

std::string FormatKeyFile(const KeyFile& file, const std::vector<KeyFrame>& keys) {
    std::vector<std::string> lines = file.lines;
    std::vector<bool> dropped(lines.size(), false);
    // New lines to go after line i, or before every line for the index lines.size().
    std::vector<std::vector<std::string>> added(lines.size() + 1);
    size_t old = 0;
    size_t after = lines.size();  // where a new key goes: after the last key line seen
    for (const KeyFrame& key : keys) {
        while (old < file.keys.size() && file.keys[old].time < key.time) {
            dropped[file.keyLines[old]] = true;
            after = file.keyLines[old++];
        }
        if (old < file.keys.size() && file.keys[old].time == key.time) {
            const size_t number = file.keyLines[old++];
            after = number;
            if (SameKey(file.keys[old - 1], key)) continue;
            const KeySpan span = SpanOf(lines[number]);
            lines[number].replace(span.begin, span.end - span.begin, KeyText(key));
            continue;
        }
        added[after].push_back(KeyText(key) + file.lineEnding);
    }
    for (; old < file.keys.size(); ++old) dropped[file.keyLines[old]] = true;

    std::string text;  // the lines; the byte-order mark goes before them at the end
    auto addLines = [&](const std::vector<std::string>& more) {
        // A new line after a last line without an ending needs one first.
        if (!more.empty() && !text.empty() && text.back() != '\n') text += file.lineEnding;
        for (const std::string& line : more) text += line;
    };
    // Keys before the file's first key go right before that key's line, below the comments at
    // the top.
    const size_t firstKeyLine = file.keyLines.empty() ? lines.size() : file.keyLines.front();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == firstKeyLine) addLines(added[lines.size()]);
        if (!dropped[i]) text += lines[i];
        addLines(added[i]);
    }
    if (firstKeyLine == lines.size()) addLines(added[lines.size()]);
    return file.byteOrderMark ? kByteOrderMark + text : text;
}

bool CheckKeyTimes(const std::vector<KeyFrame>& keys, std::string* error) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time > kLastKeyTime) {
            *error = "key time " + std::to_string(keys[i].time) + " is past the last a clip can reach, " +
                     std::to_string(kLastKeyTime) + ": its clip would have more frames than can be counted";
            return false;
        }
        if (i == 0) continue;
        if (keys[i].time <= keys[i - 1].time) {
            *error = "key times must rise: " + std::to_string(keys[i].time) + " comes after " +
                     std::to_string(keys[i - 1].time);
            return false;
        }
    }
    return true;
}

std::vector<std::string> KeySizeWarnings(const std::vector<KeyFrame>& keys) {
    std::vector<std::string> warnings;
    for (const KeyFrame& key : keys)
        if (key.size < kMinMirrorSize || key.size > kMaxMirrorSize)
            warnings.push_back("the key at time " + std::to_string(key.time) + " has band size " +
                               std::to_string(key.size) + ", outside 2..100; the module gets it as it is");
    return warnings;
}
