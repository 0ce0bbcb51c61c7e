// kmxhost sample: the module has its sample clip made by the host library, frame by frame.
// Each frame is written as it comes; only a small tile of it stays for the contact sheet.
#include <windows.h>

#include <cstdio>

#include "commands.h"
#include "module.h"
#include "picture.h"

namespace {

constexpr int kTileWidth = 640;
constexpr int kSheetColumns = 4;

struct SampleFrames {
    const Picture* source;
    std::string folder;
    std::vector<Picture> tiles;
    int written = 0;
    std::string error;  // the first failure; later frames are not written
};

std::string FramePath(const std::string& folder, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%02d.png", index);
    return folder + "/" + name;
}

// The frame lives in the host library's buffer during this call only.
void WINAPI WriteFrame(void* context, int, uint32_t, const RenderRecord* rendered) {
    auto* clip = static_cast<SampleFrames*>(context);
    if (!clip->error.empty()) return;
    try {
        const std::string path = FramePath(clip->folder, clip->written);
        const SaveResult saved = SavePng(clip->source->header, rendered->dstBits, path);
        if (saved != SaveResult::kSaved) {
            clip->error = SaveError(saved, path);
            return;
        }
        ++clip->written;
        clip->tiles.push_back(ScaledTile(clip->source->header, rendered->dstBits, kTileWidth));
    } catch (const std::bad_alloc&) {
        clip->error = "out of memory at frame " + std::to_string(clip->written);
    }
}

}  // namespace

int RunSample(const Arguments& arguments) {
    CommandLine line;
    if (!ParseArguments("sample", arguments,
                        {{"--module", true, false}, {"--out", true, false}, {"--vertical", false, false}}, 1, &line))
        return kExitUsage;
    const std::string modulePath = line.Value("--module", DefaultModulePath());
    const std::string folder = line.Value("--out", "sample-clip");
    const bool vertical = line.Has("--vertical");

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

    MakeFolders(folder);
    SampleFrames clip{&source, folder, {ScaledTile(source, kTileWidth)}, 0, {}};
    SampleClipRequest request = {};
    request.bitmapInfo = &source.header;
    request.srcBits = source.bits.data();
    request.keySeq = vertical ? &vertical_sequence : nullptr;
    request.frameSink = WriteFrame;
    request.sinkContext = &clip;
    SetLastError(ERROR_SUCCESS);
    const int made = module.kmGetInfo(0, 0, 1, &request);
    const DWORD lastError = GetLastError();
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
    std::printf("%d frames in %s/frame-00.png ... %s\n", clip.written, folder.c_str(),
                FramePath(folder, clip.written - 1).c_str());
    std::printf("contact sheet (source first, then each frame): %s\n", sheetPath.c_str());
    return 0;
}
