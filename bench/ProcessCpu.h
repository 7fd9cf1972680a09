#pragma once
// The CPU time of the whole process over a benchmark's frames: every thread's, the GL
// driver's rasteriser threads and the sequences' threads with the main one, where the
// benchmark's own CPU time is the main thread's alone.

#include <benchmark/benchmark.h>

// From construction to report().
class FrameProcessCpu {
public:
    FrameProcessCpu();

    // Sets `state`'s "process CPU ms": the process's CPU time (user and system) since
    // construction over its iterations, in ms.
    void report(benchmark::State& state) const;

private:
    double m_start;
};
