// kmxhost configure: the module's settings dialog on a clip of two key frames, with the
// picture in the host's preview. OK prints the edited key frames; Cancel changes nothing.
#include <algorithm>
#include <cstdio>

#include "commands.h"
#include "host/kmx32/kmx32_host.h"
#include "interface/kmx32.h"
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

// Host blocks come from the global heap, as the host library releases them.
ParamBlock* NewBlock(ParamBlock options) {
    auto* block = static_cast<ParamBlock*>(GlobalLock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ParamBlock))));
    if (block) *block = options;
    return block;
}

void PrintKeys(const KeySeq& sequence) {
    for (int32_t i = 0; i < sequence.count; ++i) {
        const ParamBlock* block = sequence.keys[i].block;
        std::printf("  key %d at time %2u: %s bands, size %d\n", i, sequence.keys[i].time,
                    block->direction == 0 ? "horizontal" : "vertical", block->mirrorSize);
    }
}

}  // namespace

int RunConfigure(const Arguments& given) {
    Arguments arguments = given;
    std::string modulePath = DefaultModulePath();
    TakeOption(&arguments, "--module", &modulePath);

    Picture source;
    if (!SourcePicture(arguments, &source)) return 1;
    std::string error;
    source = FitPreview(source);

    // Without a display no dialog can open, and the module would only answer "not confirmed".
    if (HWND probe = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)) {
        DestroyWindow(probe);
    } else {
        std::fprintf(stderr, "kmxhost: no window can be opened: is DISPLAY set?\n");
        return 1;
    }

    LoadedModule module;
    if (!module.Load(modulePath, &error)) {
        std::fprintf(stderr, "kmxhost: %s\n", error.c_str());
        return 1;
    }
    kmx32SetPreviewSource(&source.header, source.bits.data());

    auto* keys = static_cast<Key*>(GlobalLock(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * sizeof(Key))));
    keys[0] = {0, NewBlock({0, 10})};
    keys[1] = {kLastTime, NewBlock({0, 70})};
    KeySeq sequence = {0, static_cast<int32_t>(kLastTime), 2, keys, nullptr};

    ActionRecord record = {};
    record.action = kActionConfigure;
    record.clipLength = kLastTime + 1;
    record.keySeq = &sequence;
    record.messageProc = ShowMessage;
    std::printf("The key frames before:\n");
    PrintKeys(sequence);
    const int confirmed = module.kmAction(0, &record);
    if (confirmed == 1) {
        std::printf("OK: the key frames now read:\n");
        PrintKeys(sequence);
    } else {
        std::printf("Cancelled: nothing changed.\n");
    }
    kmx32FreeKeySeq(&sequence);
    return 0;
}
