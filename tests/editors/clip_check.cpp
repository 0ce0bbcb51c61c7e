// clip_check: the editors' tests' two ends of a render.
//   clip_check clip WIDTH HEIGHT FRAMES OUT.rgba
//     writes an opaque clip of random pixels (the editors composite the track over black, so
//     the alpha must not change what a frame shows);
//   clip_check compare WIDTH HEIGHT FRAMES VERTICAL F0=V0 F1=V1 IN.rgba OUT.rgba
//     compares every rendered frame with the loop-form reference of its input frame, the band
//     size key-framed in the filter's hundredths from V0 at frame F0 to V1 at F1, as MLT
//     interpolates it (a straight line), each frame showing floor(100 v + 0.5).
// Exit status: 0 all frames equal, 1 a frame differs or is missing, 2 a bad command line.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frei0r/raw_frames.h"

namespace {

struct Key {
    long frame;
    double value;
};

bool ParseKey(const char* text, Key* key) {
    char* end = nullptr;
    key->frame = std::strtol(text, &end, 10);
    if (end == text || *end != '=') return false;
    const char* value = end + 1;
    key->value = std::strtod(value, &end);
    return end != value && *end == '\0';
}

bool ParseCount(const char* text, long max, long* count) {
    char* end = nullptr;
    *count = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && *count > 0 && *count <= max;
}

int MakeClip(long width, long rows, long frames, const char* path) {
    std::vector<uint8_t> clip;
    for (long f = 0; f < frames; ++f) {
        TestFrame frame = RandomTopDownFrame(width, rows, 11 + static_cast<uint32_t>(f));
        for (long i = 0; i < width * rows; ++i) frame.Bits()[i * 4 + 3] = 255;
        clip.insert(clip.end(), frame.Bits(), frame.Bits() + width * rows * 4);
    }
    WriteFile(path, clip);
    return 0;
}

int Compare(long width, long rows, long frames, int32_t direction, Key first, Key last, const char* inPath,
            const char* outPath) {
    const std::vector<uint8_t> in = ReadFile(inPath), out = ReadFile(outPath);
    const size_t frameBytes = static_cast<size_t>(width) * rows * 4;
    if (out.size() != frames * frameBytes) {
        std::fprintf(stderr, "%s holds %.2f frames of %ldx%ld, not %ld\n", outPath,
                     static_cast<double>(out.size()) / frameBytes, width, rows, frames);
        return 1;
    }
    int failures = 0;
    TestFrame src(width, rows, 4, true);
    for (long f = 0; f < frames; ++f) {
        if (!FrameOfClip(in, width, rows, f, &src)) {
            std::fprintf(stderr, "%s has no frame %ld\n", inPath, f);
            return 1;
        }
        double value = first.value;
        if (f >= last.frame) {
            value = last.value;
        } else if (f > first.frame) {
            value = first.value + (last.value - first.value) * (f - first.frame) / (last.frame - first.frame);
        }
        const int32_t size = static_cast<int32_t>(std::floor(100 * value + 0.5));
        const std::string difference = FirstDifference(out.data() + f * frameBytes, ReferenceBytes(src, direction, size),
                                                       static_cast<int32_t>(width));
        if (!difference.empty()) {
            std::fprintf(stderr, "frame %ld (direction %d, band size %d): %s\n", f, direction, size, difference.c_str());
            ++failures;
        }
    }
    if (failures == 0) std::printf("%ld frames of %ldx%ld equal to the reference\n", frames, width, rows);
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    long width = 0, rows = 0, frames = 0;
    const bool sized = argc > 4 && ParseCount(argv[2], 1 << 14, &width) && ParseCount(argv[3], 1 << 14, &rows) &&
                       ParseCount(argv[4], 1 << 12, &frames);
    Key first, last;
    if (command == "clip" && argc == 6 && sized) return MakeClip(width, rows, frames, argv[5]);
    if (command == "compare" && argc == 10 && sized && (std::string(argv[5]) == "0" || std::string(argv[5]) == "1") &&
        ParseKey(argv[6], &first) && ParseKey(argv[7], &last) && first.frame < last.frame)
        return Compare(width, rows, frames, argv[5][0] - '0', first, last, argv[8], argv[9]);
    std::fprintf(stderr,
                 "usage: %s clip WIDTH HEIGHT FRAMES OUT.rgba\n"
                 "       %s compare WIDTH HEIGHT FRAMES VERTICAL F0=V0 F1=V1 IN.rgba OUT.rgba\n",
                 argv[0], argv[0]);
    return 2;
}
