#include "file.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

bool ReadKeyFile(const std::string& path, KeyFile* file, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        *error = "cannot read " + path;
        return false;
    }
    if (!ParseKeyFile(text.str(), file, error) || !CheckKeyTimes(file->keys, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// Beside the file first, then over it: a failed write leaves the old keys in place.
bool WriteKeyFile(const std::string& path, const KeyFile& file, std::string* error) {
    const std::string written = path + ".new";
    const std::string text = FormatKeyFile(file);
    std::FILE* out = std::fopen(written.c_str(), "wb");
    bool done = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out) done = std::fclose(out) == 0 && done;
    if (done) done = MoveFileExA(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
    if (!done) {
        DeleteFileA(written.c_str());
        *error = "cannot write " + path;
    }
    return done;
}
