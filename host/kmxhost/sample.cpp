// kmxhost sample: the module has its sample clip made by the host library, frame by frame.
#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "module.h"
#include "picture.h"

namespace {

struct SampleFrames {
    const Picture* source;
    std::vector<Picture> frames;
};

void WINAPI KeepFrame(void* context, int, uint32_t, const RenderRecord* rendered) {
    auto* clip = static_cast<SampleFrames*>(context);
    Picture frame = *clip->source;
    std::copy_n(rendered->dstBits, frame.bits.size(), frame.bits.begin());
    clip->frames.push_back(std::move(frame));
}

std::string FramePath(const std::string& folder, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%02d.png", index);
    return folder + "/" + name;
}

// The output folder and any missing folders above it.
void MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find_first_of("\\/", 1); slash != std::string::npos;
         slash = folder.find_first_of("\\/", slash + 1))
        CreateDirectoryA(folder.substr(0, slash).c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
}

}  // namespace

int RunSample(const Arguments& given) {
    Arguments arguments = given;
    std::string modulePath = DefaultModulePath(), folder = "sample-clip";
    TakeOption(&arguments, "--module", &modulePath);
    TakeOption(&arguments, "--out", &folder);
    const bool vertical = TakeFlag(&arguments, "--vertical");

    Picture source;
    if (!SourcePicture(arguments, &source)) return 1;
    std::string error;

    LoadedModule module;
    if (!module.Load(modulePath, &error)) {
        std::fprintf(stderr, "kmxhost: %s\n", error.c_str());
        return 1;
    }

    // Without a sequence of ours the module supplies its own: horizontal bands, 10 to 70.
    // --vertical hands it the same sizes with vertical bands.
    ParamBlock blocks[2] = {{1, 10}, {1, 70}};
    Key keys[2] = {{0, &blocks[0]}, {9, &blocks[1]}};
    KeySeq vertical_sequence = {0, 9, 2, keys, nullptr};

    SampleFrames clip{&source, {}};
    SampleClipRequest request = {};
    request.bitmapInfo = &source.header;
    request.srcBits = source.bits.data();
    request.keySeq = vertical ? &vertical_sequence : nullptr;
    request.frameSink = KeepFrame;
    request.sinkContext = &clip;
    if (module.kmGetInfo(0, 0, 1, &request) != 1) {
        std::fprintf(stderr, "kmxhost: the sample clip could not be rendered\n");
        return 1;
    }

    MakeFolders(folder);
    for (size_t i = 0; i < clip.frames.size(); ++i) {
        if (!SavePng(clip.frames[i], FramePath(folder, static_cast<int>(i)))) {
            std::fprintf(stderr, "kmxhost: cannot write %s\n", FramePath(folder, static_cast<int>(i)).c_str());
            return 1;
        }
    }
    std::vector<Picture> tiles = {source};
    tiles.insert(tiles.end(), clip.frames.begin(), clip.frames.end());
    const std::string sheetPath = folder + "/contact-sheet.png";
    if (!SavePng(ContactSheet(tiles, 4), sheetPath)) {
        std::fprintf(stderr, "kmxhost: cannot write %s\n", sheetPath.c_str());
        return 1;
    }
    std::printf("%zu frames in %s/frame-00.png ... %s\n", clip.frames.size(), folder.c_str(),
                FramePath(folder, static_cast<int>(clip.frames.size()) - 1).c_str());
    std::printf("contact sheet (source first, then each frame): %s\n", sheetPath.c_str());
    return 0;
}
