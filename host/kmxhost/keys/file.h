// Key files on disk: read and checked for kmxhost render and configure, written back by
// configure after OK.
#pragma once

#include <string>

#include "frames.h"

// Parsed, with rising times; false with one line in error that names the file.
bool ReadKeyFile(const std::string& path, KeyFile* file, std::string* error);
// In the same format; the file is replaced whole or not at all.
bool WriteKeyFile(const std::string& path, const KeyFile& file, std::string* error);
