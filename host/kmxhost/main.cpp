// kmxhost: a stand-in host that loads a .kmx module and drives it.
#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

const Command kCommands[] = {
    {"info", "info [--module PATH]", "print the module's filter descriptor, decoded", RunInfo},
    {"sample", "sample [PICTURE] [--out DIR] [--vertical] [--module PATH]",
     "render the effect's sample clip into PNG frames and a contact sheet", RunSample},
    {"validate", "validate PATH.kmx [--mirror]", "check any module against what a host expects of it", RunValidate},
    {"configure", "configure [PICTURE] [--module PATH]",
     "open the settings dialog on two key frames; OK prints the edited keys", RunConfigure},
};

int Usage() {
    std::fprintf(stderr, "usage: kmxhost COMMAND [ARGUMENTS]\n\n");
    for (const Command& command : kCommands)
        std::fprintf(stderr, "  kmxhost %-58s %s\n", command.usage, command.summary);
    std::fprintf(stderr, "\nPATH defaults to mirror.kmx beside kmxhost.exe.\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    for (const Command& command : kCommands)
        if (std::strcmp(argv[1], command.name) == 0) return command.run(Arguments(argv + 2, argv + argc));
    return Usage();
}
