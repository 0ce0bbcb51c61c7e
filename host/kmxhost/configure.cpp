// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost configure: the module's settings dialog on a clip of two key frames, or on the keys
// of a key file, with the picture in the host's preview. OK prints the edited key frames and
// writes them back to the key file; Cancel changes nothing.
#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "host/kmx32/kmx32_host.h"
#include "host/kmxhost/keys/file.h"
#include "host/kmxhost/keys/sequence.h"
#include "module/interface/kmx32.h"
#include "module.h"
#include "picture.h"

namespace {

constexpr uint32_t kLastTime = 29;      // one second at 30 frames a second
constexpr int kPreviewWidth = 320;      // the dialog shows the picture at about this size
constexpr int kPreviewHeight = 240;

int WINAPI ShowMessage(int, int, const char* text, int) {
    std::fprintf(stderr, "kmxhost: the module says: %s\n", AnsiToUtf8(text).c_str());
    MessageBoxA(GetActiveWindow(), text, "kmxhost", MB_OK | MB_ICONWARNING);
    return 1;
}

// A large picture would make every preview render slow; nearest pixels are enough to see.
Picture FitPreview(const Picture& picture) {
    if (picture.Width() <= kPreviewWidth && picture.Height() <= kPreviewHeight) return picture;
    const double scale = std::min(static_cast<double>(kPreviewWidth) / picture.Width(),
                                  static_cast<double>(kPreviewHeight) / picture.Height());
    const int width = std::max(1, static_cast<int>(picture.Width() * scale));
    const int height = std::max(1, static_cast<int>(picture.Height() * scale));
    Picture fitted = MakePicture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy_n(picture.Pixel(x * picture.Width() / width, y * picture.Height() / height), 3, fitted.Pixel(x, y));
    return fitted;
}

void PrintKeys(const KeySeq& sequence) {
    for (int32_t i = 0; i < sequence.count; ++i) {
        const ParamBlock* block = sequence.keys[i].block;
        std::printf("  key %d at time %2u: %s bands, size %d\n", i, sequence.keys[i].time,
                    block->direction == 0 ? "horizontal" : "vertical", block->mirrorSize);
    }
}

}  // namespace

int RunConfigure(const Arguments& arguments) {
    CommandLine line;
    if (!ParseArguments("configure", arguments, {{"--module", true, false}, {"--keys", true, false}}, 1, &line))
        return kExitUsage;
    const std::string modulePath = line.Value("--module", DefaultModulePath());
    const std::string keyPath = line.Value("--keys");
    std::string error;

    // A key file that does not exist yet opens on the default keys, and OK creates it.
    KeyFile keyFile;  // as read, so that OK changes only what was edited
    bool newFile = false;
    if (!keyPath.empty() && !ReadKeyFile(keyPath, &keyFile, &error, &newFile)) {
        Complain(error);
        return kExitFailed;
    }
    const std::vector<KeyFrame> keys =
        keyPath.empty() || newFile ? std::vector<KeyFrame>{{0, 0, 10}, {kLastTime, 0, 70}} : keyFile.keys;
    for (const std::string& warning : KeySizeWarnings(keys)) Complain("warning: " + warning);

    Picture source;
    if (!SourcePicture(line.positionals, &source)) return kExitFailed;
    source = FitPreview(source);

    // Without a display no dialog can open, and the module would only answer "not confirmed".
    if (HWND probe = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)) {
        DestroyWindow(probe);
    } else {
        Complain("no window can be opened: is DISPLAY set?");
        return kExitFailed;
    }

    LoadedModule module;
    if (!module.Load(modulePath, &error)) {
        Complain(error);
        return kExitFailed;
    }
    kmx32SetPreviewSource(&source.header, source.bits.data());

    // The time slider runs at least a second, so that keys can be added after the last one.
    const uint32_t lastTime = std::max(kLastTime, keys.back().time);
    KeySeq sequence;
    if (!NewKeySeq(keys, static_cast<int32_t>(lastTime), &sequence)) {
        Complain("out of memory for the key frames");
        return kExitFailed;
    }

    ActionRecord record = {};
    record.action = kActionConfigure;
    record.clipLength = lastTime + 1;
    record.keySeq = &sequence;
    record.messageProc = ShowMessage;
    std::printf("The key frames before:\n");
    PrintKeys(sequence);
    const int confirmed = module.kmAction(0, &record);
    int exitCode = 0;
    if (confirmed == 1) {
        std::printf("OK: the key frames now read:\n");
        PrintKeys(sequence);
        if (!keyPath.empty()) {
            if (WriteKeyFile(keyPath, keyFile, KeysOf(sequence), &error)) {
                std::printf("written to %s\n", keyPath.c_str());
            } else {
                Complain(error);
                exitCode = kExitFailed;
            }
        }
    } else {
        std::printf("Cancelled: nothing changed.\n");
    }
    kmx32FreeKeySeq(&sequence);
    return exitCode;
}
