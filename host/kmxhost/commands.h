// The host program's commands. Each takes its own arguments (after the command name) and
// returns the process exit code.
#pragma once

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const Arguments& arguments);
};

int RunInfo(const Arguments& arguments);
int RunSample(const Arguments& arguments);
int RunValidate(const Arguments& arguments);
int RunConfigure(const Arguments& arguments);

// Takes "--name value" out of arguments; false when absent.
bool TakeOption(Arguments* arguments, const std::string& name, std::string* value);
// Takes a bare "--name" out of arguments.
bool TakeFlag(Arguments* arguments, const std::string& name);
struct Picture;
// The picture file named by the first argument, or the built-in picture when there is none;
// false after saying why on stderr.
bool SourcePicture(const Arguments& arguments, Picture* picture);
// A text in the ANSI code page, as modules write it, in UTF-8 for the terminal.
std::string AnsiToUtf8(const char* text);
