// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The host program's commands. Each takes its own arguments (after the command name) and
// returns the process exit code.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

using Arguments = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    const char* help;  // its options and an example, for kmxhost help COMMAND
    int (*run)(const Arguments& arguments);
};

int RunInfo(const Arguments& arguments);
int RunSample(const Arguments& arguments);
int RunValidate(const Arguments& arguments);
int RunConfigure(const Arguments& arguments);
int RunRender(const Arguments& arguments);

// Exit codes: a run that failed, and a command line that was wrong (nothing was done).
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The command's arguments against its options; false after one line on stderr that names
// the command and the word at fault.
bool ParseArguments(const char* command, const Arguments& arguments, const std::vector<OptionRule>& options,
                    size_t maxPositionals, CommandLine* parsed);
// One line on stderr: "kmxhost: " and the text.
void Complain(const std::string& text);

struct Picture;
// The picture file named by the first positional, or the built-in picture when there is none;
// false after saying why on stderr.
bool SourcePicture(const std::vector<std::string>& positionals, Picture* picture);
// The folder and any missing folders above it; false with a reason (a file in the way, say).
bool MakeFolders(const std::string& folder, std::string* error);
// A text in the ANSI code page, as modules write it, in UTF-8 for the terminal.
std::string AnsiToUtf8(const char* text);
