// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Key files on disk: read and checked for kmxhost render and configure, written back by
// configure after OK.
#pragma once

#include <string>

#include "frames.h"

// Parsed, with rising times; false with one line in error that names the file and why. With
// `missing` given, a file that does not exist is no error: true, *missing set, file empty.
bool ReadKeyFile(const std::string& path, KeyFile* file, std::string* error, bool* missing = nullptr);
// `keys` in the file's own form (FormatKeyFile); the file is replaced whole or not at all.
bool WriteKeyFile(const std::string& path, const KeyFile& file, const std::vector<KeyFrame>& keys,
                  std::string* error);
