// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// ofx_bench [ROUNDS [THREADS]]: the time of Band Mirror's render action through the project's
// OpenFX host, per 1920x1080 and 3840x2160 frame of 8-bit and float RGBA, bands of rows and of
// columns (10 pixels), against a copy of the same frame (one memcpy of the source image into
// the output image). The host's multithread suite offers THREADS threads (1: the render runs
// on the calling thread, as the copy does). Each round times every way in turn, in a rotating
// order; a way's figure is its best round (load on a shared machine only ever slows a round),
// its median beside it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/ofx/ofx_host.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Frame {
    const char* name;
    int width, height;
    const char* depth;
};

struct Way {
    std::string name;
    const Frame* frame;
    int kind;  // 0 the copy, 1 rows, 2 columns
    std::vector<double> rounds;  // ms a frame
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const unsigned threads = argc > 2 ? unsigned(std::max(1, std::atoi(argv[2]))) : 1;
    using namespace ofxtest;
    std::string error;
    auto binary = Binary::Open(BANDMIRROR_OFX_BUNDLE, &error);
    if (!binary) {
        std::fprintf(stderr, "ofx_bench: %s\n", error.c_str());
        return 1;
    }
    HostOptions options;
    options.threads = threads;
    Host host(options);
    Session session(&host, binary->Plugin(0), BANDMIRROR_OFX_BUNDLE);
    OfxStatus status;
    if (session.Load() != kOfxStatOK || session.Describe() != kOfxStatOK ||
        session.DescribeInContext(kOfxImageEffectContextFilter) != kOfxStatOK) {
        std::fprintf(stderr, "ofx_bench: the plug-in does not load\n");
        return 1;
    }
    auto instance = session.CreateInstance(kOfxImageEffectContextFilter, &status);
    if (!instance) return 1;
    SetParamValue(instance.get(), "bandSize", 10);

    const Frame frames[] = {{"1080p 8-bit", 1920, 1080, kOfxBitDepthByte},
                            {"1080p float", 1920, 1080, kOfxBitDepthFloat},
                            {"4K 8-bit", 3840, 2160, kOfxBitDepthByte},
                            {"4K float", 3840, 2160, kOfxBitDepthFloat}};
    std::vector<Way> ways;
    for (const Frame& f : frames)
        for (int kind : {0, 1, 2})
            ways.push_back({std::string(f.name) + (kind == 0 ? " copy" : kind == 1 ? " rows" : " columns"), &f, kind, {}});

    for (int round = 0; round < rounds; ++round) {
        for (size_t n = 0; n < ways.size(); ++n) {
            Way& way = ways[(n + size_t(round)) % ways.size()];
            const Frame& f = *way.frame;
            const OfxRectI bounds = {0, 0, f.width, f.height};
            TestImage source = MakeImage(kOfxImageComponentRGBA, f.depth, bounds, 0, false, 1);
            TestImage output = MakeFilledImage(kOfxImageComponentRGBA, f.depth, bounds, 0, false, 0);
            SetClipImage(instance.get(), kOfxImageEffectSimpleSourceClipName, &source);
            SetClipImage(instance.get(), kOfxImageEffectOutputClipName, &output);
            SetParamValue(instance.get(), "vertical", way.kind == 2);
            const size_t bytes = size_t(f.width) * f.height * size_t(source.pixelBytes);
            const int count = int(std::max<size_t>(4, (size_t{600} << 20) / bytes));
            const auto start = Clock::now();
            for (int i = 0; i < count; ++i) {
                if (way.kind == 0)
                    std::memcpy(output.origin, source.origin, bytes);
                else if (session.Render(instance.get(), 0, bounds) != kOfxStatOK)
                    return 1;
            }
            way.rounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() / count);
        }
    }

    std::printf("Band Mirror (OpenFX) through the project's host, band size 10, %d rounds, %u host thread%s\n", rounds,
                threads, threads == 1 ? "" : "s");
    std::printf("%-22s %10s %10s %8s\n", "frame", "best ms", "median ms", "x copy");
    for (size_t n = 0; n < ways.size(); ++n) {
        const Way& way = ways[n];
        const Way& copy = ways[n - size_t(way.kind)];
        const double best = *std::min_element(way.rounds.begin(), way.rounds.end());
        const double copyBest = *std::min_element(copy.rounds.begin(), copy.rounds.end());
        std::printf("%-22s %10.3f %10.3f %8.2f\n", way.name.c_str(), best, Median(way.rounds), best / copyBest);
    }
    session.DestroyInstance(std::move(instance));
    session.Unload();
    return 0;
}
