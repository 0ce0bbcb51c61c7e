// The same table for the 32-bit build under Wine. Google Benchmark is not packaged for
// MinGW, so this is a small harness of its own: for every case, pairs of one memcpy of the
// frame and one pass over it, back to back on QueryPerformanceCounter, until the case has run
// for --min-time seconds and at least 11 pairs; the figure is the median ratio of the pairs.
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

void Measure(BenchFrame* frame, Work work, int32_t size, double minTime, const LARGE_INTEGER& frequency) {
    frame->Run(Work::kMemcpy, size);
    frame->Run(work, size);
    std::vector<double> ratios, floors;
    double spent = 0;
    while (spent < minTime || ratios.size() < 11) {
        LARGE_INTEGER start, between, end;
        QueryPerformanceCounter(&start);
        frame->Run(Work::kMemcpy, size);
        QueryPerformanceCounter(&between);
        frame->Run(work, size);
        QueryPerformanceCounter(&end);
        const double floor = Seconds(start, between, frequency), pass = Seconds(between, end, frequency);
        ratios.push_back(work == Work::kMemcpy ? 1.0 : pass / floor);
        floors.push_back(floor);
        spent += floor + pass;
    }
    const size_t pairs = ratios.size();
    const double ratio = Median(&ratios), floor = Median(&floors);
    std::printf("%-10s %-13s %4d  %8.3f x memcpy  (memcpy %8.1f us, %zu pairs)\n", frame->Name().c_str(),
                WorkName(work), size, ratio, floor * 1e6, pairs);
    std::printf("RESULT %s %s %d %.3f %.1f\n", frame->Name().c_str(), WorkName(work), size, ratio, floor * 1e6);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    double minTime = 0.5;
    const char* filter = "";  // runs only the cases whose "frame/work/size" name contains it
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--min-time=", 11) == 0) minTime = std::atof(argv[i] + 11);
        if (std::strncmp(argv[i], "--filter=", 9) == 0) filter = argv[i] + 9;
    }
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    std::vector<std::unique_ptr<BenchFrame>> frames;
    for (const FrameSize& size : kBenchFrames) frames.push_back(std::make_unique<BenchFrame>(size.width, size.height));
    auto selected = [filter](const BenchFrame& frame, Work work, int32_t size) {
        const std::string name = frame.Name() + "/" + WorkName(work) + "/" + std::to_string(size);
        return name.find(filter) != std::string::npos;
    };
    for (const auto& frame : frames) {
        if (selected(*frame, Work::kMemcpy, 0)) Measure(frame.get(), Work::kMemcpy, 0, minTime, frequency);
        for (Work work : kBenchWorks)
            for (int32_t size : kBenchSizes)
                if (selected(*frame, work, size)) Measure(frame.get(), work, size, minTime, frequency);
    }
    return 0;
}
