// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// A program of the build tree run as a person runs it: its standard input fed from a string,
// its standard output and error caught whole, its exit code.
#pragma once

#include <string>

struct ProgramRun {
    unsigned long exitCode = 0xFFFFFFFF;
    std::string out, err;
};

// kmxhost.exe beside the test, with the arguments as one command line.
ProgramRun RunKmxhost(const std::string& arguments, const std::string& input = std::string());
// The folder of the test program, with a trailing backslash.
std::string ProgramFolder();
// A test's own scratch folder in the build tree (beside the test program), emptied first so
// that no earlier run shows through.
std::string ScratchFolder(const std::string& name);
