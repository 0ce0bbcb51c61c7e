// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost sample: the module has its sample clip made by the host library, frame by frame.
// Each frame is written as it comes; only a small tile of it stays for the contact sheet.
#include <windows.h>
#include <io.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "module.h"
#include "picture.h"
#include "progress.h"
#include "whole_file.h"

namespace {

constexpr int kTileWidth = 640;
constexpr int kSheetColumns = 4;

struct SampleFrames {
    const Picture* source;
    const SampleClipRequest* request;
    std::string folder;
    bool progressShown;
    std::vector<Picture> tiles;
    int written = 0;
    std::string error;  // the first failure; later frames are not written
    std::unique_ptr<Progress> progress;  // from the first frame, when the clip's length is known
};

std::string FramePath(const std::string& folder, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%02d.png", index);
    return folder + "/" + name;
}

// A sample killed while writing leaves its frame or sheet under the partial name: they go
// before the next clip is written. Only those names, never another file's.
bool RemoveCutFiles(const std::string& folder, std::string* error) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.png.partial").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return true;
    std::vector<std::string> cut;
    do {
        std::string whole;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY || !IsPartialName(found.cFileName, &whole)) continue;
        const bool frame = whole.size() > 10 && whole.compare(0, 6, "frame-") == 0 &&
                           whole.find_first_not_of("0123456789", 6) == whole.size() - 4 &&
                           whole.compare(whole.size() - 4, 4, ".png") == 0;
        if (frame || whole == "contact-sheet.png") cut.push_back(folder + "/" + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const std::string& path : cut) {
        if (!DeleteFileA(path.c_str())) {
            *error = "cannot remove " + path + " of an earlier sample (Windows error " + std::to_string(GetLastError()) + ")";
            return false;
        }
    }
    return true;
}

// The frame lives in the host library's buffer during this call only.
void WINAPI WriteFrame(void* context, int, uint32_t, const RenderRecord* rendered) {
    auto* clip = static_cast<SampleFrames*>(context);
    if (!clip->error.empty()) return;
    try {
        // The sequence, the module's own or ours, lives only while the clip is made; the host
        // library renders every time from 0 to its end.
        if (!clip->progress) {
            const KeySeq* sequence = clip->request->keySeq;
            const uint64_t total = sequence && sequence->endTime >= 0 ? sequence->endTime + 1ull : 0;
            clip->progress = std::make_unique<Progress>(stderr, clip->progressShown, total);
        }
        const std::string path = FramePath(clip->folder, clip->written);
        const SaveResult saved = SavePng(clip->source->header, rendered->dstBits, path);
        if (saved != SaveResult::kSaved) {
            clip->error = SaveError(saved, path);
            return;
        }
        ++clip->written;
        clip->tiles.push_back(ScaledTile(clip->source->header, rendered->dstBits, kTileWidth));
        clip->progress->FrameDone();
    } catch (const std::bad_alloc&) {
        clip->error = "out of memory at frame " + std::to_string(clip->written);
    }
}

}  // namespace

int RunSample(const Arguments& arguments) {
    CommandLine line;
    if (!ParseArguments("sample", arguments,
                        {{"--module", true, false},
                         {"--out", true, false},
                         {"--vertical", false, false},
                         {"--quiet", false, false},
                         {"--progress", false, false}},
                        1, &line))
        return kExitUsage;
    if (line.Has("--quiet") && line.Has("--progress")) {
        std::fprintf(stderr, "kmxhost sample: --quiet and --progress do not go together\n");
        return kExitUsage;
    }
    const std::string modulePath = line.Value("--module", DefaultModulePath());
    const std::string folder = line.Value("--out", "sample-clip");
    const bool vertical = line.Has("--vertical");
    const bool progress = line.Has("--progress") || (!line.Has("--quiet") && _isatty(_fileno(stderr)));

    Picture source;
    if (!SourcePicture(line.positionals, &source)) return kExitFailed;
    std::string error;

    LoadedModule module;
    if (!module.Load(modulePath, &error)) {
        Complain(error);
        return kExitFailed;
    }

    // Without a sequence of ours the module supplies its own: horizontal bands, 10 to 70.
    // --vertical hands it the same sizes with vertical bands.
    ParamBlock blocks[2] = {{1, 10}, {1, 70}};
    Key keys[2] = {{0, &blocks[0]}, {9, &blocks[1]}};
    KeySeq vertical_sequence = {0, 9, 2, keys, nullptr};

    if (!MakeFolders(folder, &error) || !RemoveCutFiles(folder, &error)) {
        Complain(error);
        return kExitFailed;
    }
    SampleClipRequest request = {};
    SampleFrames clip{&source, &request, folder, progress, {ScaledTile(source, kTileWidth)}, 0, {}, nullptr};
    request.bitmapInfo = &source.header;
    request.srcBits = source.bits.data();
    request.keySeq = vertical ? &vertical_sequence : nullptr;
    request.frameSink = WriteFrame;
    request.sinkContext = &clip;
    SetLastError(ERROR_SUCCESS);
    const int made = module.kmGetInfo(0, 0, 1, &request);
    const DWORD lastError = GetLastError();
    if (clip.progress) clip.progress->Finish();
    if (!clip.error.empty()) {
        Complain(clip.error);
        return kExitFailed;
    }
    if (made != 1) {
        Complain(lastError == ERROR_NOT_ENOUGH_MEMORY ? "out of memory: the sample clip could not be rendered"
                                                      : "the sample clip could not be rendered");
        return kExitFailed;
    }

    const std::string sheetPath = folder + "/contact-sheet.png";
    const SaveResult saved = SavePng(ContactSheet(clip.tiles, kSheetColumns), sheetPath);
    if (saved != SaveResult::kSaved) {
        Complain(SaveError(saved, sheetPath));
        return kExitFailed;
    }
    if (clip.written == 1)
        std::printf("1 frame in %s\n", FramePath(folder, 0).c_str());
    else
        std::printf("%d frames in %s ... %s\n", clip.written, FramePath(folder, 0).c_str(),
                    FramePath(folder, clip.written - 1).c_str());
    std::printf("contact sheet (source first, then each frame): %s\n", sheetPath.c_str());
    return 0;
}
