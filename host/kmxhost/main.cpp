// kmxhost: a stand-in host that loads a .kmx module and drives it.
#include <cstdio>
#include <cstring>
#include <new>

#include "commands.h"

namespace {

const Command kCommands[] = {
    {"info", "info [--module PATH]", "print the module's filter descriptor, decoded", RunInfo},
    {"sample", "sample [PICTURE] [--out DIR] [--vertical] [--quiet|--progress] [--module PATH]",
     "render the effect's sample clip into PNG frames and a contact sheet", RunSample},
    {"render", "render --raw WIDTHxHEIGHT [--frames N] [KEYS] [--quiet|--progress] [--module PATH]",
     "render raw BGR24 frames from standard input to standard output", RunRender},
    {"render", "render PICTURE [--frames N] --out DIR [KEYS] [--quiet|--progress] [--module PATH]",
     "render a picture over N frames into DIR/frame-0000.png ...", RunRender},
    {"render", "render 'DIR/%04d.png' [--frames N] --out DIR [KEYS] [--quiet|--progress] [--module PATH]",
     "render numbered pictures, one frame each", RunRender},
    {"validate", "validate PATH.kmx [--mirror]", "check any module against what a host expects of it", RunValidate},
    {"configure", "configure [PICTURE] [--keys FILE] [--module PATH]",
     "open the settings dialog on two key frames or FILE's; OK prints the keys and writes FILE", RunConfigure},
};

int Usage() {
    std::fprintf(stderr, "usage: kmxhost COMMAND [ARGUMENTS]\n\n");
    for (const Command& command : kCommands) std::fprintf(stderr, "  kmxhost %s\n      %s\n", command.usage, command.summary);
    std::fprintf(stderr,
                 "\nKEYS: --key TIME:h|v:SIZE (repeated, times rising; h bands of rows, v of columns)\n"
                 "      or --keys FILE (a line \"TIME h|v SIZE\" per key, # comments);\n"
                 "      without them, the key frames of the module's sample clip.\n"
                 "Frame n of a render is at time n. PATH defaults to mirror.kmx beside kmxhost.exe.\n");
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.name) != 0) continue;
        // Whatever a command's own checks miss, a failed allocation ends it with its name.
        try {
            return command.run(Arguments(argv + 2, argv + argc));
        } catch (const std::bad_alloc&) {
            std::fflush(stdout);
            std::fprintf(stderr, "kmxhost: out of memory\n");
            return kExitFailed;
        }
    }
    std::fprintf(stderr, "kmxhost: unknown command %s\n\n", argv[1]);
    return Usage();
}
