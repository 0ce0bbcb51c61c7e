// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost render: a clip through the module's kmAction, with key frames, from raw frames on
// standard input or from pictures, to raw frames on standard output or to PNG files.
#include "render.h"

#include <io.h>

#include <cstdio>

#include "host/kmxhost/commands.h"
#include "host/kmxhost/keys/file.h"
#include "interrupt.h"
#include "module_render.h"
#include "numbered_names.h"

namespace {

const std::vector<OptionRule> kRenderOptions = {
    {"--raw", true, false},   {"--frames", true, false}, {"--out", true, false},
    {"--key", true, true},    {"--keys", true, false},   {"--quiet", false, false},
    {"--progress", false, false}, {"--module", true, false}, {"--overwrite", false, false},
    {"-y", false, false},
};

// The keys typed or named; none means the module's own sample keys, which need the module.
bool GivenKeys(const CommandLine& line, std::vector<KeyFrame>* keys, std::string* error) {
    if (line.Has("--keys")) {
        KeyFile file;
        if (!ReadKeyFile(line.Value("--keys"), &file, error)) return false;
        *keys = file.keys;
    }
    for (const std::string& text : line.Values("--key")) {
        KeyFrame key = {};
        if (!ParseKeyArgument(text, &key, error)) return false;
        keys->push_back(key);
    }
    return CheckKeyTimes(*keys, error);
}

}  // namespace

std::string RenderedFramePath(const std::string& folder, uint32_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04u.png", index);
    return folder + "/" + name;
}

int RunRender(const Arguments& arguments) {
    // From the start: a Ctrl-C while the module loads still ends the render as one, with 130.
    CatchInterrupt();
    CommandLine line;
    if (!ParseArguments("render", arguments, kRenderOptions, 1, &line)) return kExitUsage;
    auto wrong = [](const std::string& text) {
        std::fprintf(stderr, "kmxhost render: %s\n", text.c_str());
        return kExitUsage;
    };
    RenderJob job;
    std::string error;
    const bool raw = line.Has("--raw");
    if (raw && !line.positionals.empty()) return wrong("unexpected argument " + line.positionals[0] + " with --raw");
    if (raw && line.Has("--out")) return wrong("--out does not go with --raw: the frames go to standard output");
    if (!raw && line.positionals.empty()) return wrong("give a PICTURE, numbered pictures 'DIR/%04d.png' or --raw WIDTHxHEIGHT");
    if (!raw && !line.Has("--out")) return wrong("--out DIR is needed for the rendered pictures");
    if (line.Has("--key") && line.Has("--keys")) return wrong("--key and --keys do not go together");
    if (line.Has("--quiet") && line.Has("--progress")) return wrong("--quiet and --progress do not go together");
    job.overwrite = line.Has("--overwrite") || line.Has("-y");
    if (raw && job.overwrite) return wrong("--overwrite does not go with --raw: nothing is written but standard output");
    if (raw && !ParseFrameSize(line.Value("--raw"), &job.width, &job.height, &error)) return wrong(error);
    if (line.Has("--frames") && (!ParseUnsigned(line.Value("--frames"), &job.frames) || job.frames == 0))
        return wrong("--frames " + line.Value("--frames") + " is not a number of frames");
    NumberedNames names;
    const bool numbered = !raw && LooksNumbered(line.positionals[0]);
    if (numbered && !ParseNumberedNames(line.positionals[0], &names, &error)) return wrong(error);
    if (!GivenKeys(line, &job.keys, &error)) {
        Complain(error);
        return kExitFailed;
    }
    for (const std::string& warning : KeySizeWarnings(job.keys)) Complain("warning: " + warning);

    LoadedModule module;
    if (!module.Load(line.Value("--module", DefaultModulePath()), &error)) {
        Complain(error);
        return kExitFailed;
    }
    if (job.keys.empty() && !ModuleSampleKeys(&module, &job.keys, &error)) {
        Complain(error);
        return kExitFailed;
    }
    job.module = &module;
    job.progress = line.Has("--progress") || (!line.Has("--quiet") && _isatty(_fileno(stderr)));
    if (!raw) {
        job.input = line.positionals[0];
        job.folder = line.Value("--out");
    }
    if (raw) return RenderRaw(job);
    return numbered ? RenderSequence(job) : RenderPicture(job);
}
