// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Key frames as a person types them: "--key TIME:h|v:SIZE", or a key file of lines
// "TIME h|v SIZE" with "#" comments. No Windows header, so that the native tests run it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KeyFrame {
    uint32_t time;
    int32_t direction;  // 0: h, bands of rows; 1: v, bands of columns
    int32_t size;       // passed on as it is, inside 2..100 or not
};

// A key file as read, so that writing it back changes only the lines of keys that changed:
// every other line, comments and blank lines and each line's own ending, stays as it was.
struct KeyFile {
    std::vector<KeyFrame> keys;
    bool byteOrderMark = false;        // UTF-8's, which editors on Windows put first
    std::vector<std::string> lines;    // each with its own line ending, if it has one
    std::vector<size_t> keyLines;      // keys[i] stands on lines[keyLines[i]]
    std::string lineEnding = "\n";     // the file's first, for lines that are new
};

// False with one line in error, which names the text.
bool ParseKeyArgument(const std::string& text, KeyFrame* key, std::string* error);
// Errors name the line: "line 3: ...". A file without keys is an error.
bool ParseKeyFile(const std::string& text, KeyFile* file, std::string* error);
// The file with `keys` in place of its own. A key is the file's key of the same time: its
// line stays as it is when the key did not change, and otherwise gets the new TIME h|v SIZE
// with the rest of the line (a comment after the key) kept. A key at a new time gets a line
// after the line of the key before it; the line of a key that is gone goes with it.
std::string FormatKeyFile(const KeyFile& file, const std::vector<KeyFrame>& keys);

// The last time a key can have: a clip's frames are counted in 32 bits, and a key at time t
// needs t + 1 of them.
constexpr uint32_t kLastKeyTime = 0xFFFFFFFEu;

// Times must rise strictly, key after key, and stay within kLastKeyTime.
bool CheckKeyTimes(const std::vector<KeyFrame>& keys, std::string* error);
// One line for each key whose size lies outside 2..100, which the module gets as it is.
std::vector<std::string> KeySizeWarnings(const std::vector<KeyFrame>& keys);
