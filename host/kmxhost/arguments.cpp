#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "picture.h"

bool TakeOption(Arguments* arguments, const std::string& name, std::string* value) {
    auto it = std::find(arguments->begin(), arguments->end(), name);
    if (it == arguments->end() || it + 1 == arguments->end()) return false;
    *value = *(it + 1);
    arguments->erase(it, it + 2);
    return true;
}

bool TakeFlag(Arguments* arguments, const std::string& name) {
    auto it = std::find(arguments->begin(), arguments->end(), name);
    if (it == arguments->end()) return false;
    arguments->erase(it);
    return true;
}

bool SourcePicture(const Arguments& arguments, Picture* picture) {
    if (arguments.empty()) {
        *picture = BuiltinPicture();
        return true;
    }
    std::string error;
    if (LoadPicture(arguments[0], picture, &error)) return true;
    std::fprintf(stderr, "kmxhost: %s\n", error.c_str());
    return false;
}

std::string AnsiToUtf8(const char* text) {
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(wideLength, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), wideLength);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    if (!utf8.empty()) utf8.pop_back();
    return utf8;
}
