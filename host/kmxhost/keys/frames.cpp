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

std::string Trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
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

bool ParseKeyFile(const std::string& text, KeyFile* file, std::string* error) {
    KeyFile result;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = Trimmed(line.substr(0, line.find('#')));
        if (content.empty()) {
            if (result.keys.empty()) result.header.push_back(Trimmed(line));
            continue;
        }
        std::istringstream words(content);
        std::string time, direction, size, more;
        KeyFrame key = {};
        if (!(words >> time >> direction >> size) || (words >> more) || !ParseParts(time, direction, size, &key)) {
            *error = "line " + std::to_string(number) + ": \"" + content + "\" is not TIME h|v SIZE";
            return false;
        }
        result.keys.push_back(key);
    }
    if (result.keys.empty()) {
        *error = "no key frames in it";
        return false;
    }
    *file = std::move(result);
    return true;
}

std::string FormatKeyFile(const KeyFile& file) {
    std::string text;
    for (const std::string& line : file.header) text += line + "\n";
    for (const KeyFrame& key : file.keys)
        text += std::to_string(key.time) + (key.direction == 0 ? " h " : " v ") + std::to_string(key.size) + "\n";
    return text;
}

bool CheckKeyTimes(const std::vector<KeyFrame>& keys, std::string* error) {
    for (size_t i = 1; i < keys.size(); ++i) {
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
