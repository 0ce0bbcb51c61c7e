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

struct KeyFile {
    std::vector<std::string> header;  // the comment and blank lines before the first key
    std::vector<KeyFrame> keys;
};

// False with one line in error, which names the text.
bool ParseKeyArgument(const std::string& text, KeyFrame* key, std::string* error);
// Errors name the line: "line 3: ...". A file without keys is an error.
bool ParseKeyFile(const std::string& text, KeyFile* file, std::string* error);
// The file again: its header, then one "TIME h|v SIZE" line per key.
std::string FormatKeyFile(const KeyFile& file);

// Times must rise strictly, key after key.
bool CheckKeyTimes(const std::vector<KeyFrame>& keys, std::string* error);
// One line for each key whose size lies outside 2..100, which the module gets as it is.
std::vector<std::string> KeySizeWarnings(const std::vector<KeyFrame>& keys);
