// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost: a stand-in host that loads a .kmx module and drives it.
#include <cstdio>
#include <cstring>
#include <new>

#include "commands.h"
#include "module.h"

namespace {

// Printed by both PrintOverview and Help, so the key format is worded once. It ends in a newline
// but starts without one; both callers put the blank line before it.
const char kKeySyntax[] =
    "KEYS: --key TIME:h|v:SIZE (repeated, times rising; h bands of rows, v of columns)\n"
    "      or --keys FILE (a line \"TIME h|v SIZE\" per key, # comments);\n"
    "      without them, the key frames of the module's sample clip.\n";

// Each row gives, in order, the name FindCommand matches, the usage line without the program's
// name, a one-line summary, the text Help adds and the function main runs. The overview lists the
// rows in this order. The texts are printed as %s arguments, so '%04d.png' and %% come out as
// typed here; in a format string they would be taken for conversions.
const Command kCommands[] = {
    {"info", "info [--module PATH]", "print the module's filter descriptor, decoded",
     "  --module PATH   the module to load (default: mirror.kmx beside kmxhost.exe)\n"
     "\nexample:\n  kmxhost info\n",
     RunInfo},
    {"sample", "sample [PICTURE] [--out DIR] [--vertical] [--quiet|--progress] [--module PATH]",
     "render the effect's sample clip into PNG frames and a contact sheet",
     "  PICTURE         a PNG, JPEG or BMP (default: a built-in picture)\n"
     "  --out DIR       where frame-00.png ... and contact-sheet.png go (default: sample-clip)\n"
     "  --vertical      bands of columns instead of rows\n"
     "  --quiet         no progress line; --progress: one even when stderr is no terminal\n"
     "  --module PATH   the module to load (default: mirror.kmx beside kmxhost.exe)\n"
     "\nexample:\n  kmxhost sample photo.jpg --out out --vertical\n",
     RunSample},
    {"render", "render PICTURE | 'DIR/%04d.png' | --raw WIDTHxHEIGHT [OPTIONS] [KEYS]",
     "render a clip through the module's kmAction, frame n at time n",
     "  PICTURE         one PNG, JPEG or BMP over the frames, into DIR/frame-0000.png ...\n"
     "  'DIR/%04d.png'  numbered pictures, one a frame, the first numbered 0 to 4; a name is\n"
     "                  numbered when it holds %d or %0Nd (%% is a percent sign)\n"
     "  --raw WxH       raw BGR24 frames, top row first, from standard input to standard output\n"
     "  --frames N      the number of frames (default: pictures up to the last key's time;\n"
     "                  raw frames until standard input ends)\n"
     "  --out DIR       the folder for the rendered pictures (not with --raw)\n"
     "  --overwrite, -y replace the frame-NNNN.png of an earlier render in DIR (without it, the\n"
     "                  render stops before writing anything); its frames past the new end go\n"
     "  --quiet         no progress line; --progress: one even when stderr is no terminal\n"
     "  --module PATH   the module to load (default: mirror.kmx beside kmxhost.exe)\n"
     "Ctrl-C stops after the frame in flight, with exit code 130.\n"
     "\nexamples:\n"
     "  kmxhost render photo.jpg --frames 30 --out out --key 0:h:10 --key 29:v:70\n"
     "  kmxhost render 'in/%04d.png' --out out --keys keys.txt\n"
     "  ffmpeg -i in.mp4 -f rawvideo -pix_fmt bgr24 - | kmxhost render --raw 1280x720 --key 0:h:10 |\n"
     "    ffmpeg -f rawvideo -pix_fmt bgr24 -s 1280x720 -r 25 -i - -pix_fmt yuv420p out.mp4\n",
     RunRender},
    {"validate", "validate PATH.kmx [--mirror]", "check any module against what a host expects of it",
     "  --mirror        also what mirror.kmx in particular must give\n"
     "\nexample:\n  kmxhost validate mirror.kmx --mirror\n",
     RunValidate},
    {"configure", "configure [PICTURE] [--keys FILE] [--module PATH]",
     "open the settings dialog on two key frames or FILE's; OK prints the keys and writes FILE",
     "  PICTURE         the picture in the previews (default: a built-in picture)\n"
     "  --keys FILE     open on FILE's keys; OK writes the edited keys back, changing only their\n"
     "                  lines; a FILE that does not exist opens on the default keys and OK\n"
     "                  creates it; Cancel leaves it as it was\n"
     "  --module PATH   the module to load (default: mirror.kmx beside kmxhost.exe)\n"
     "Needs a display (DISPLAY under Wine).\n"
     "\nexample:\n  kmxhost configure photo.jpg --keys keys.txt\n",
     RunConfigure},
};

// The match is exact and case-sensitive, so "Render" is unknown. The pointer leads into the static
// table and stays good for the whole run; null means no such command.
const Command* FindCommand(const char* name) {
    for (const Command& command : kCommands)
        if (std::strcmp(name, command.name) == 0) return &command;
    return nullptr;
}

// The bare word help is not matched: main takes it only as the first argument, and after a command
// it reaches that command as an ordinary argument.
bool AsksForHelp(const char* word) { return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0; }

void PrintOverview(std::FILE* to) {
    std::fprintf(to, "usage: kmxhost COMMAND [ARGUMENTS]\n\n");
    for (const Command& command : kCommands) std::fprintf(to, "  kmxhost %s\n      %s\n", command.usage, command.summary);
    std::fprintf(to, "\n%s", kKeySyntax);
    std::fprintf(to,
                 "Frame n of a render is at time n. PATH defaults to mirror.kmx beside kmxhost.exe.\n"
                 "kmxhost help COMMAND (or kmxhost COMMAND --help) tells more; kmxhost --version.\n");
}

int Help(const Command& command) {
    std::printf("usage: kmxhost %s\n%s\n\n%s", command.usage, command.summary, command.help);
    // The two commands that show the key syntax are recognised by their function pointers, so a
    // new command that takes keys has to be named here too.
    if (command.run == RunRender || command.run == RunConfigure) std::printf("\n%s", kKeySyntax);
    return 0;
}

int Usage() {
    PrintOverview(stderr);
    return kExitUsage;
}

// A mistyped word gets one line, not the whole overview above the error it would bury.
int Mistyped(const char* where, const char* what, const char* word) {
    std::fprintf(stderr, "%s: %s %s; see kmxhost --help\n", where, what, word);
    return kExitUsage;
}

// The program's version, from the project's one number, and what the module says of itself:
// its descriptor has no version field, so the two words a host checks it by.
int Version() {
    std::printf("kmxhost %s\n", KMXHOST_VERSION);
    // stdout may be buffered, so it is flushed before loading runs the module's own code: the
    // version line then comes out ahead of any complaint and survives if the load ends the
    // process.
    std::fflush(stdout);
    const std::string path = DefaultModulePath();
    LoadedModule module;
    std::string error;
    if (!module.Load(path, &error)) {
        Complain(error);
        return kExitFailed;
    }
    FilterInfo info = {};
    module.kmExpress(&info);
    // The casts match %lx and %lu whatever the fields' own integer types. The string from
    // AnsiToUtf8 is a temporary that lives until printf returns, and the module stays loaded until
    // this function does.
    std::printf("%s: descriptor flags 0x%08lx, host code %lu, signature \"%s\"\n", path.c_str(),
                static_cast<unsigned long>(info.flags), static_cast<unsigned long>(info.hostCode),
                AnsiToUtf8(info.signature).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    if (AsksForHelp(argv[1]) || std::strcmp(argv[1], "help") == 0) {
        // In first place the three help words act alike, so "kmxhost --help render" does what
        // "kmxhost help render" does. Help that was asked for goes to stdout with exit code 0,
        // unlike Usage.
        if (argc == 2) {
            PrintOverview(stdout);
            return 0;
        }
        const Command* command = FindCommand(argv[2]);
        if (!command) return Mistyped("kmxhost help", "unknown command", argv[2]);
        // The command's name is checked before the surplus: "help rendr now" complains of rendr,
        // "help render now" of now.
        if (argc > 3) return Mistyped("kmxhost help", "unexpected argument", argv[3]);
        return Help(*command);
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        if (argc > 2) {
            std::fprintf(stderr, "kmxhost --version: unexpected argument %s\n", argv[2]);
            return kExitUsage;
        }
        return Version();
    }
    const Command* command = FindCommand(argv[1]);
    if (!command) return Mistyped("kmxhost", "unknown command", argv[1]);
    // The arguments are searched before the command runs, so --help wins wherever it stands and
    // the command does no work first. An option's value is no exception: "render --out -h" prints
    // the help.
    for (int i = 2; i < argc; ++i)
        if (AsksForHelp(argv[i])) return Help(*command);
    // Whatever a command's own checks miss, a failed allocation ends it with its name.
    try {
        // The program's and the command's names are dropped; argc is at least 2 here, so "kmxhost
        // info" gives an empty range. The list is built inside the try, so running out of memory
        // while building it is caught as well.
        return command->run(Arguments(argv + 2, argv + argc));
    } catch (const std::bad_alloc&) {
        // Flushed so that what the command has already printed comes before the error line.
        std::fflush(stdout);
        std::fprintf(stderr, "kmxhost: out of memory\n");
        return kExitFailed;
    }
}
