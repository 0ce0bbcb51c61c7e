// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// Google Benchmark over the table's frames: each benchmark times one pass over a frame, and
// right before every iteration memcpy of the same frame on the same buffers, so the floor is
// measured in the same run and the same cache state. Its counter x_memcpy is the median of
// the per-iteration ratios. Run with repetitions and random interleaving (scripts/bench.sh),
// the pairs of every repetition are pooled, so that a spell of load on the machine spreads
// over all cases; the closing RESULT lines carry the pooled medians to scripts/bench.sh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "workloads.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figure {
    std::string key;  // "frame work size"
    std::vector<double> ratios, floors;  // every pair of every run of the benchmark
};
std::vector<Figure> figures;  // in the order of the table

void Measure(benchmark::State& state, BenchFrame* frame, Work work, int32_t size, size_t figureIndex) {
    std::vector<double> ratios, floors;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        frame->Run(Work::kMemcpy, size);
        benchmark::ClobberMemory();
        const Clock::time_point between = Clock::now();
        frame->Run(work, size);
        benchmark::ClobberMemory();
        const Clock::time_point end = Clock::now();
        const double floor = std::chrono::duration<double>(between - start).count();
        const double pass = std::chrono::duration<double>(end - between).count();
        state.SetIterationTime(work == Work::kMemcpy ? floor : pass);
        ratios.push_back(pass / floor);
        floors.push_back(floor);
    }
    Figure& figure = figures[figureIndex];
    figure.ratios.insert(figure.ratios.end(), ratios.begin(), ratios.end());
    figure.floors.insert(figure.floors.end(), floors.begin(), floors.end());
    state.counters["x_memcpy"] = Median(&ratios);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame->FrameBytes()));
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::unique_ptr<BenchFrame>> frames;
    for (const FrameSize& size : kBenchFrames) frames.push_back(std::make_unique<BenchFrame>(size.width, size.height, size.pixelBytes));
    for (const auto& frame : frames) {
        BenchFrame* f = frame.get();
        auto add = [f](Work work, int32_t size) {
            figures.push_back({f->Name() + " " + WorkName(work) + " " + std::to_string(size), {}, {}});
            benchmark::RegisterBenchmark((f->Name() + "/" + WorkName(work) + "/" + std::to_string(size)).c_str(),
                                         Measure, f, work, size, figures.size() - 1)
                ->UseManualTime();
        };
        add(Work::kMemcpy, 0);
        for (Work work : kBenchWorks)
            for (int32_t size : kBenchSizes) add(work, size);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (Figure& figure : figures)
        if (!figure.ratios.empty())
            std::printf("RESULT %s %.3f %.1f %zu\n", figure.key.c_str(), Median(&figure.ratios),
                        Median(&figure.floors) * 1e6, figure.ratios.size());
    return 0;
}
