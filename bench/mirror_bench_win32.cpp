// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The same table for the 32-bit build under Wine. Google Benchmark is not packaged for
// MinGW, so this is a small harness of its own: for every case, pairs of one memcpy of the
// frame and one pass over it, back to back on QueryPerformanceCounter. The cases take turns
// in --rounds rounds of --min-time / rounds seconds (and at least 3 pairs) each, so that a
// spell of load on the machine spreads over all of them; the figure is the median ratio of
// all pairs of a case.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "workloads.h"

namespace {

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency) {
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Case {
    BenchFrame* frame;
    Work work;
    int32_t size;
    std::vector<double> ratios, floors;
};

void Measure(Case* c, double seconds, const LARGE_INTEGER& frequency) {
    c->frame->Run(Work::kMemcpy, c->size);
    c->frame->Run(c->work, c->size);
    double spent = 0;
    for (int pairs = 0; spent < seconds || pairs < 3; ++pairs) {
        LARGE_INTEGER start, between, end;
        QueryPerformanceCounter(&start);
        c->frame->Run(Work::kMemcpy, c->size);
        QueryPerformanceCounter(&between);
        c->frame->Run(c->work, c->size);
        QueryPerformanceCounter(&end);
        const double floor = Seconds(start, between, frequency), pass = Seconds(between, end, frequency);
        c->ratios.push_back(c->work == Work::kMemcpy ? 1.0 : pass / floor);
        c->floors.push_back(floor);
        spent += floor + pass;
    }
}

}  // namespace

int main(int argc, char** argv) {
    double minTime = 0.5;
    int rounds = 5;
    const char* filter = "";  // runs only the cases whose "frame/work/size" name contains it
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--min-time=", 11) == 0) minTime = std::atof(argv[i] + 11);
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::atoi(argv[i] + 9);
        if (std::strncmp(argv[i], "--filter=", 9) == 0) filter = argv[i] + 9;
    }
    if (rounds < 1) rounds = 1;
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    std::vector<std::unique_ptr<BenchFrame>> frames;
    for (const FrameSize& size : kBenchFrames) frames.push_back(std::make_unique<BenchFrame>(size.width, size.height, size.pixelBytes));

    std::vector<Case> cases;
    auto add = [&cases, filter](BenchFrame* frame, Work work, int32_t size) {
        const std::string name = frame->Name() + "/" + WorkName(work) + "/" + std::to_string(size);
        if (name.find(filter) != std::string::npos) cases.push_back({frame, work, size, {}, {}});
    };
    for (const auto& frame : frames) {
        add(frame.get(), Work::kMemcpy, 0);
        for (Work work : kBenchWorks)
            for (int32_t size : kBenchSizes) add(frame.get(), work, size);
    }
    for (int round = 0; round < rounds; ++round)
        for (Case& c : cases) Measure(&c, minTime / rounds, frequency);

    for (Case& c : cases) {
        const size_t pairs = c.ratios.size();
        const double ratio = Median(&c.ratios), floor = Median(&c.floors);
        std::printf("%-10s %-13s %4d  %8.3f x memcpy  (memcpy %8.1f us, %zu pairs)\n", c.frame->Name().c_str(),
                    WorkName(c.work), c.size, ratio, floor * 1e6, pairs);
        std::printf("RESULT %s %s %d %.3f %.1f %zu\n", c.frame->Name().c_str(), WorkName(c.work), c.size, ratio,
                    floor * 1e6, pairs);
    }
    return 0;
}
