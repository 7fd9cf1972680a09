/*
 * Measures a benchmark's CPU use as the difference between two whole-process getrusage readings.
 */
#include "bench/ProcessCpu.h"

#include <sys/resource.h>

namespace {

// The process's CPU time so far, in seconds.
double ProcessSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

FrameProcessCpu::FrameProcessCpu() : m_start(ProcessSeconds()) {}

void FrameProcessCpu::report(benchmark::State& state) const
{
    constexpr double MS = 1000.0;
    // The counter divides by the iterations: 0.5 s of CPU over 100 frames shows as 5.
    state.counters["process CPU ms"] =
        benchmark::Counter((ProcessSeconds() - m_start) * MS, benchmark::Counter::kAvgIterations);
}
